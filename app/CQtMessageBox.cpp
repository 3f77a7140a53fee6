/*
 * Turns a text and a type word into a modal Qt box and its answer into IDOK, IDYES or IDNO. Show()
 * picks the parent first, since the box takes it at construction, then sets the buttons and blocks
 * in exec() until the user answers. The box lives on the stack, so nothing of it remains after the
 * call.
 */
#include "app/CQtMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "app/CDialog.h"
#include "app/CTextCodec.h"
#include "app/CWinApp.h"

QString CQtMessageBox::ProgramTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int CQtMessageBox::Show(const std::string& text, unsigned type) {
    // The low four bits choose the buttons and higher bits are ignored: 0x34 & 0xF gives 4,
    // MB_YESNO.
    const bool yesNo = (type & 0xF) == MB_YESNO;
    // Over the active window; while none is active yet (a dialog has just closed), over the
    // main window.
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr &&
        AfxGetApp()->m_pMainWnd->isVisible()) {
        parent = AfxGetApp()->m_pMainWnd;
    }
    QMessageBox box(parent);
    box.setWindowTitle(ProgramTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(CTextCodec::ToDisplay(text));
    box.setIcon(yesNo ? QMessageBox::Question : QMessageBox::Warning);
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    if (!yesNo) {
        return IDOK;
    }
    return answer == QMessageBox::Yes ? IDYES : IDNO;
}
