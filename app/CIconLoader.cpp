#include "app/CIconLoader.h"

#include <QPixmap>

#include "app/CSvgIconEngine.h"

// The artwork is compiled into the UI library, which is static: register it explicitly, or the
// linker may leave it out.
static void RegisterArtwork() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

QIcon CIconLoader::LoadIcon(int id) {
    RegisterArtwork();
    return CSvgIconEngine::Load(QStringLiteral(":/icons/icon%1.svg").arg(id));
}

QIcon CIconLoader::LoadToolBarImage(unsigned id) {
    RegisterArtwork();
    QIcon image = CSvgIconEngine::Load(QStringLiteral(":/toolbar/%1.svg").arg(id));
    if (!image.isNull()) {
        return image;
    }
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
