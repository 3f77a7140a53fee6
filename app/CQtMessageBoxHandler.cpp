/*
 * Runs a modal Qt box over the active window and maps its result to IDOK, IDYES or IDNO. Show()
 * decides once whether the type asks for Yes and No, and that decision sets icon, buttons and
 * result alike. With no active window the parent is null and the box stands alone.
 */
#include "app/CQtMessageBoxHandler.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "app/CTextCodec.h"

QString CQtMessageBoxHandler::ProgramTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int CQtMessageBoxHandler::Show(const std::string& text, unsigned type) {
    const bool yesNo = (type & 0xF) == MB_YESNO;
    QMessageBox box(QApplication::activeWindow());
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
