#pragma once

#include <QFont>
#include <QRect>

// Dialog units of a dialog font, converted to pixels as the platform does: a horizontal unit
// is a quarter of the font's average character width (the width of the 52 letters A-Z a-z
// divided by 52, rounded), a vertical unit an eighth of its character height. Rectangles are
// converted edge by edge, so controls that touch in units touch in pixels.
class CDialogUnits {
  public:
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(int baseUnitX, int baseUnitY);

    int BaseUnitX() const { return m_baseX; }
    int BaseUnitY() const { return m_baseY; }
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

    // The dialog font of a template: the face at the size if it is installed, else the
    // system's sans-serif at that size.
    static QFont DialogFont(const char* face, int pointSize);

  private:
    int m_baseX;
    int m_baseY;
};
