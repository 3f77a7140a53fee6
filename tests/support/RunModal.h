#pragma once

#include <QTest>
#include <QTimer>
#include <functional>

#include "app/CDialog.h"

// Runs `dlg` modally and does `whileOpen` once it is up and active; gives DoModal's result.
// With `mustClose`, `whileOpen` is to end the dialog: one still open afterwards fails the test
// instead of hanging it. Without, the dialog is ended afterwards (result -99).
inline int RunModal(CDialog& dlg, const std::function<void()>& whileOpen, bool mustClose = true) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        dlg.activateWindow();  // mnemonics work in the active window only
        if (!dlg.isVisible() || !QTest::qWaitForWindowActive(&dlg)) {
            dlg.reject();
            return;
        }
        whileOpen();
        if (dlg.isVisible()) {
            if (mustClose) {
                QTest::qFail("the dialog is still open", __FILE__, __LINE__);
            }
            dlg.EndDialog(-99);
        }
    });
    const int result = dlg.DoModal();
    if (!ran) {
        QTest::qFail("the dialog never ran", __FILE__, __LINE__);
    }
    return result;
}
