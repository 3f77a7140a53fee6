/*
 * Registers itself by slot name for each scheme and unregisters on destruction, so `open` must
 * stay an invokable method taking one QUrl.
 */
#include "tests/support/CDesktopUrlRecorder.h"

#include <QDesktopServices>

CDesktopUrlRecorder::CDesktopUrlRecorder(const QStringList& schemes) : m_schemes(schemes) {
    for (const QString& scheme : m_schemes) {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

CDesktopUrlRecorder::~CDesktopUrlRecorder() {
    for (const QString& scheme : m_schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

void CDesktopUrlRecorder::open(const QUrl& url) {
    m_opened.append(url);
}
