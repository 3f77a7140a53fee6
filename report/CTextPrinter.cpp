#include "report/CTextPrinter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <limits>

#include "report/Pagination.h"

namespace {

// A tab stop every eight characters.
constexpr int kTabColumns = 8;

// (a × b) ÷ c rounded to the nearest whole number.
int MulDiv(int a, int b, int c) {
    // For 10 points at 600 pixels per inch, 10 × 600 ÷ 72 = 83.3 gives 83. The product is formed
    // in double, so it cannot overflow an int.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// The margin, on every side, of a device that reports no hardware margins of its own (a PDF
// file): a quarter inch, about what a desk printer cannot reach.
constexpr double kLeastMarginMillimetres = 6.35;

// The report's labels, figures and punctuation: the printable ASCII characters.
constexpr char16_t kFirstReportCharacter = u' ';
constexpr char16_t kLastReportCharacter = u'~';

// Whether every character of the report advances the pen by the same width in `font`. The font
// library's own fixed-pitch flag is not asked: it leaves out monospaced faces that also hold a
// few double-width characters.
bool HasEvenAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QChar(kFirstReportCharacter));
    if (advance <= 0) {
        return false;
    }
    for (char16_t c = kFirstReportCharacter + 1; c <= kLastReportCharacter; ++c) {
        if (metrics.horizontalAdvance(QChar(c)) != advance) {
            return false;
        }
    }
    return true;
}

// The margins in millimetres for printing on a page laid out as `chosen`: the margins chosen
// in the page setup, each widened where needed to the device's hardware margin, or to the
// least margin when the device reports none.
QMarginsF PrintableMargins(QPageLayout chosen) {
    chosen.setUnits(QPageLayout::Millimeter);
    QMarginsF least = chosen.minimumMargins();
    if (least.isNull()) {
        least = QMarginsF(kLeastMarginMillimetres, kLeastMarginMillimetres, kLeastMarginMillimetres,
                          kLeastMarginMillimetres);
    }
    const QMarginsF margins = chosen.margins();
    return QMarginsF(std::max(margins.left(), least.left()), std::max(margins.top(), least.top()),
                     std::max(margins.right(), least.right()),
                     std::max(margins.bottom(), least.bottom()));
}

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

// The font is fixed-pitch, so a tab expands to spaces up to the next multiple of eight columns.
QString ExpandTabs(QStringView paragraph) {
    QString expanded;
    expanded.reserve(paragraph.size());
    for (QChar c : paragraph) {
        if (c == u'\t') {
            // The size of `expanded` is the current column: in "ab\tc" the tab adds 6 spaces and c
            // lands in column 8, while a tab at column 8 adds a full 8.
            expanded.append(QString(kTabColumns - expanded.size() % kTabColumns, u' '));
        } else {
            expanded.append(c);
        }
    }
    return expanded;
}

}  // namespace

CTextPrinter::CTextPrinter(QPrinter& printer, const char* faceName, int points)
    : m_printer(printer), m_font(FixedPitchFont(faceName, points, printer.logicalDpiY())) {}

QFont CTextPrinter::FixedPitchFont(const char* faceName, int points, int dpiY) {
    const int pixels = std::max(1, MulDiv(points, dpiY, 72));
    const auto sized = [pixels](QFont font) {
        font.setPixelSize(pixels);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        return font;
    };
    QFont named(QString::fromLatin1(faceName));
    named.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    named.setFixedPitch(true);
    if (QFont font = sized(named); HasEvenAdvances(font)) {
        return font;
    }
    const QFont system = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (HasEvenAdvances(system)) {
        return system;
    }
    // The desktop's fixed-width font is not one either: any installed face that is.
    for (const QString& family : QFontDatabase::families()) {
        if (QFont font = sized(QFont(family)); HasEvenAdvances(font)) {
            return font;
        }
    }
    return system;
}

int CTextPrinter::Layout(QStringView text, int width, int limit, QPainter* painter) const {
    const QFontMetrics metrics(m_font, &m_printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    int height = 0;
    qsizetype start = 0;
    const qsizetype length = text.size();
    // Once the height passes `limit` the rest is not laid out, so a result above `limit` is not
    // the full height.
    while (start < length && height <= limit) {
        qsizetype end = start;
        while (end < length && !IsLineBreak(text[end])) {
            ++end;
        }
        const QString paragraph = ExpandTabs(text.mid(start, end - start));
        if (paragraph.isEmpty()) {
            height += metrics.height();
        } else {
            QTextLayout layout(paragraph, m_font, &m_printer);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, height));
                height += static_cast<int>(std::ceil(line.height()));
                if (height > limit) {
                    break;
                }
            }
            layout.endLayout();
            if (painter != nullptr) {
                layout.draw(painter, QPointF(0, 0));
            }
        }
        // A line break ends the paragraph; CR LF counts as one.
        if (end < length && text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n') {
            ++end;
        }
        // A break at the very end adds no blank line: "a\n" counts as one line, "a\r\n\r\nb" as
        // three.
        start = end + 1;
    }
    return height;
}

int CTextPrinter::MeasureHeight(QStringView text, int width, int limit) const {
    return Layout(text, width, limit, nullptr);
}

int CTextPrinter::Print(const QString& text) {
    m_printer.setFullPage(false);
    m_printer.setPageMargins(PrintableMargins(m_printer.pageLayout()), QPageLayout::Millimeter);
    m_printer.setDocName(QString());

    QPainter painter;
    if (!painter.begin(&m_printer)) {
        m_printer.abort();
        return -1;
    }
    painter.setFont(m_font);
    painter.setBackgroundMode(Qt::OpaqueMode);

    const QRect page = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    const int width = page.width();
    const int pageHeight = page.height();

    int pages = 0;
    qsizetype position = 0;
    const qsizetype total = text.size();
    while (position < total) {
        if (pages > 0 && !m_printer.newPage()) {
            painter.end();
            m_printer.abort();
            return -1;
        }
        const QStringView rest = QStringView(text).mid(position);
        size_t count = NextPageLength(static_cast<size_t>(rest.size()), [&](size_t n) {
            return Layout(rest.left(static_cast<qsizetype>(n)), width, pageHeight, nullptr) <=
                   pageHeight;
        });
        // Never split a surrogate pair between two pages.
        if (count < static_cast<size_t>(rest.size()) && count > 1 &&
            rest[static_cast<qsizetype>(count)].isLowSurrogate()) {
            --count;
        }
        Layout(rest.left(static_cast<qsizetype>(count)), width, std::numeric_limits<int>::max(),
               &painter);
        position += static_cast<qsizetype>(count);
        ++pages;
    }
    painter.end();
    return pages;
}
