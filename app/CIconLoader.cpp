#include "app/CIconLoader.h"

#include <QFile>
#include <QPixmap>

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
    const QString path = QStringLiteral(":/icons/icon%1.svg").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon CIconLoader::LoadToolBarImage(unsigned id) {
    RegisterArtwork();
    const QString path = QStringLiteral(":/toolbar/%1.svg").arg(id);
    if (QFile::exists(path)) {
        return QIcon(path);
    }
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
