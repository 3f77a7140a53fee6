#pragma once

#include <QIcon>

// The program's icons and toolbar images, from the resource artwork: icon n is
// ":/icons/icon<n>.svg", toolbar button n is ":/toolbar/<n>.svg". A missing icon gives a null
// QIcon; a missing toolbar image gives a blank 32 × 32 image, so the button still shows.
class CIconLoader {
  public:
    // Starts parsing all the artwork on a background task (CSvgIconEngine::BeginParsing), so
    // that the main window's icons are ready when it first draws them, and drawing icon
    // `windowIcon` at the sizes a window's icon is handed to an X11 window manager at. Once the
    // QApplication is made.
    static void BeginLoadingArtwork(int windowIcon);
    static QIcon LoadIcon(int id);
    static QIcon LoadToolBarImage(unsigned id);
};

inline QIcon LoadIcon(int id) {
    return CIconLoader::LoadIcon(id);
}
