#include "app/CDialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cmath>

namespace {

// a × b ÷ c, rounded half away from zero.
int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

}  // namespace

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per letter pair, rounding up: 364 pixels give 364 / 26 = 14, then 15 / 2 =
    // 7.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

CDialogUnits::CDialogUnits(int baseUnitX, int baseUnitY)
    : m_baseX(std::max(1, baseUnitX)), m_baseY(std::max(1, baseUnitY)) {}

int CDialogUnits::ToPixelsX(int units) const {
    return MulDiv(units, m_baseX, 4);
}

int CDialogUnits::ToPixelsY(int units) const {
    return MulDiv(units, m_baseY, 8);
}

// With a vertical base of 15, y 3 and cy 3 give edges 6 and 11, so the height is 5, although 3
// units alone convert to 6.
QRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    return QRect(left, top, ToPixelsX(x + cx) - left, ToPixelsY(y + cy) - top);
}

QFont CDialogUnits::DialogFont(const char* face, int pointSize) {
    const int size = pointSize > 0 ? pointSize : 8;
    const QString family = face != nullptr ? QString::fromLatin1(face) : QString();
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        return QFont(family, size);
    }
    // The system's interface font as it is, but for its size: with no style hint of its own it
    // shares the application font's list of fallback faces, which Qt would otherwise sort out
    // of every installed font a second time before the first window shows.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(size);
    return font;
}
