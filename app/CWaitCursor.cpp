/*
 * Counts the open requests for a busy cursor and pushes or pops one application override cursor
 * for each, so nested uses keep it showing until the outermost one ends.
 */
#include "app/CWaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace {
int g_depth = 0;
}

CWaitCursor::CWaitCursor() {
    Begin();
}

CWaitCursor::~CWaitCursor() {
    End();
}

void CWaitCursor::Begin() {
    ++g_depth;
    if (qApp != nullptr) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void CWaitCursor::End() {
    if (g_depth == 0) {
        return;
    }
    --g_depth;
    // A Begin() made before the QApplication existed pushed no cursor, so there may be none to
    // take back.
    if (qApp != nullptr && QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

void CWaitCursor::Restore() {
    if (g_depth > 0 && qApp != nullptr) {
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

int CWaitCursor::Depth() {
    return g_depth;
}
