#include "app/CIconLoader.h"

#include <QDir>
#include <QPixmap>
#include <QStringList>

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

// The sizes Qt draws a scalable window icon at for the X11 window manager.
static const QList<QSize> kWindowIconSizes = {QSize(16, 16), QSize(32, 32), QSize(64, 64),
                                              QSize(128, 128)};

static QString IconPath(int id) {
    return QStringLiteral(":/icons/icon%1.svg").arg(id);
}

void CIconLoader::BeginLoadingArtwork(int windowIcon) {
    RegisterArtwork();
    QStringList paths;
    for (const QString& folder : {QStringLiteral(":/icons/"), QStringLiteral(":/toolbar/")}) {
        // Unfiltered and unsorted: a name filter and a sort by name would cost more than the
        // parse of a file, here on the interface thread.
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Unsorted)) {
            if (name.endsWith(QLatin1String(".svg"))) {
                paths.append(folder + name);
            }
        }
    }
    CSvgIconEngine::BeginParsing(paths, {{IconPath(windowIcon), kWindowIconSizes}});
}

QIcon CIconLoader::LoadIcon(int id) {
    RegisterArtwork();
    return CSvgIconEngine::Load(IconPath(id));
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
