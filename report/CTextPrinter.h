#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

class QPainter;
class QPaintDevice;
class QPrinter;
class QRect;

// Prints plain text on a printer: a fixed-pitch font, word-wrapped at the page width with tabs
// expanded, as many pages as the text needs. Each page takes the longest prefix of the
// remaining text that fits its height, found by bisection.
//
// The page is the printable area: inside the printer's hardware margins, or a quarter inch
// (6.35 mm) on every side of a device that reports none, such as a PDF file. Larger margins
// chosen in the print dialog's page setup are kept.
class CTextPrinter {
  public:
    CTextPrinter(QPrinter& printer, const char* faceName, int points);

    // Prints `text` as one document. Gives the number of pages printed, or -1 when the
    // document could not be started or a page could not be ended (the job is then aborted).
    int Print(const QString& text);

    const QFont& Font() const { return m_font; }
    // Height of `text` laid out at `width`; stops counting once it passes `limit`.
    int MeasureHeight(QStringView text, int width, int limit) const;

    // The font for `faceName` at `points` on a device of `dpiY` vertical pixels per inch. A
    // face that is missing, or whose printable ASCII characters do not all advance by the same
    // width, is replaced by the system's fixed-pitch font, or failing that by the first
    // installed face whose characters do.
    static QFont FixedPitchFont(const char* faceName, int points, int dpiY);

  private:
    // Lays out `text` from the top left of a `width` wide area, drawing it when `painter` is
    // given; gives its height, or a value above `limit` as soon as it is known to pass it.
    int Layout(QStringView text, int width, int limit, QPainter* painter) const;

    QPrinter& m_printer;
    QFont m_font;
};
