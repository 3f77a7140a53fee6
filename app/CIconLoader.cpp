#include "app/CIconLoader.h"

#include <QFile>
#include <QPixmap>

QIcon CIconLoader::LoadIcon(int id) {
    const QString path = QStringLiteral(":/icons/icon%1.svg").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon CIconLoader::LoadToolBarImage(unsigned id) {
    const QString path = QStringLiteral(":/toolbar/%1.svg").arg(id);
    if (QFile::exists(path)) {
        return QIcon(path);
    }
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
