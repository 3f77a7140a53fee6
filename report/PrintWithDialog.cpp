/*
 * Lets the user set up a printer in a modal dialog and, once that is accepted, prints the whole
 * text on it.
 */
#include "report/PrintWithDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QString>

#include "report/CTextPrinter.h"

void PrintWithDialog(const QString& text, const char* faceName, int points) {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the user's choices into `printer`, which therefore has to outlive it.
    QPrintDialog dialog(&printer);
    // No page range, no selection, no current-page choice; copies are the printer's business.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Made only after the dialog closes, because CTextPrinter's constructor sizes its font in
    // pixels from the printer's resolution, which the choices can change.
    CTextPrinter(printer, faceName, points).Print(text);
}
