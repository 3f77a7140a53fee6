#include "app/CShellOpener.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

namespace {

CShellOpener* g_current = nullptr;

}  // namespace

CShellOpener& CShellOpener::Current() {
    static CShellOpener real;
    return g_current != nullptr ? *g_current : real;
}

CShellOpener* CShellOpener::SetCurrent(CShellOpener* opener) {
    CShellOpener* previous = g_current;
    g_current = opener;
    return previous;
}

bool CShellOpener::Open(const std::string& target) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(target));
    if (!url.isValid() || url.isRelative() || url.isLocalFile()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
