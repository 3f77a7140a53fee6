/*
 * Hands a target to the desktop only once it has parsed as an absolute URL that is not a local
 * file.
 */
#include "app/CShellOpener.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

bool CShellOpener::Open(const std::string& target) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(target));
    if (!url.isValid() || url.isRelative() || url.isLocalFile()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
