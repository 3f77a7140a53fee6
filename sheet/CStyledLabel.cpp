#include "sheet/CStyledLabel.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include "about/GetVersionField.h"
#include "about/VersionNumber.h"
#include "app/CShellOpener.h"

namespace {

QColor ToQColor(RgbColor c) {
    return QColor(c.red, c.green, c.blue);
}

constexpr RgbColor kLinkBlue{0, 0, 255};

}  // namespace

CStyledLabel::CStyledLabel()
    : m_textColor(SystemWindowTextColor()), m_logFont(QApplication::font()) {}

CStyledLabel::~CStyledLabel() {
    if (QWidget* widget = GetSafeHwnd()) {
        widget->removeEventFilter(this);
    }
}

RgbColor CStyledLabel::SystemWindowTextColor() {
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    return RgbColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                    static_cast<uint8_t>(c.blue())};
}

void CStyledLabel::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr) {
        return;
    }
    // The dialog's font stands for the system's GUI font here: take its face and size and keep
    // the style fields this label has been given.
    const QFont dialogFont = widget->font();
    m_logFont.setFamilies(dialogFont.families());
    if (dialogFont.pointSizeF() > 0) {
        m_logFont.setPointSizeF(dialogFont.pointSizeF());
    } else if (dialogFont.pixelSize() > 0) {
        m_logFont.setPixelSize(dialogFont.pixelSize());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setTextFormat(Qt::PlainText);  // texts are shown as they are, never as markup
    }
    widget->setAutoFillBackground(false);  // the dialog's colour shows behind the text
    widget->installEventFilter(this);
    ApplyLook();
}

CStyledLabel& CStyledLabel::SetText(const std::string& text) {
    m_text = text;
    SetWindowText(text);
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetTextColor(RgbColor color) {
    m_textColor = color;
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetBold(int bold) {
    m_logFont.setWeight(bold != 0 ? QFont::Bold : QFont::Normal);
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetItalic(unsigned char italic) {
    m_logFont.setItalic(italic != 0);
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetUnderline(unsigned char underline) {
    m_logFont.setUnderline(underline != 0);
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetHyperlink(bool link) {
    m_notify = link;
    if (link) {
        m_textColor = kLinkBlue;
        m_logFont.setUnderline(true);
        m_hoverCursor = QCursor(Qt::PointingHandCursor);
    }
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetHoverCursor(std::optional<QCursor> cursor) {
    m_hoverCursor = std::move(cursor);
    ApplyLook();
    return *this;
}

void CStyledLabel::ApplyLook() {
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || m_applying) {
        return;
    }
    m_applying = true;
    QPalette palette = widget->palette();
    const QColor color = ToQColor(m_textColor);
    if (palette.color(QPalette::WindowText) != color) {
        palette.setColor(QPalette::WindowText, color);
        widget->setPalette(palette);
    }
    if (widget->font() != m_logFont) {
        widget->setFont(m_logFont);
    }
    if (m_hoverCursor) {
        widget->setCursor(*m_hoverCursor);
    } else {
        widget->unsetCursor();
    }
    widget->repaint();
    m_applying = false;
}

CStyledLabel& CStyledLabel::ShowVersionField(const char* field, const char* fileName,
                                             const char* languageCodepage) {
    std::string text;
    if (GetVersionField(text, field, fileName, languageCodepage)) {
        SetText(text);
    }
    return *this;
}

CStyledLabel& CStyledLabel::ShowVersionNumber(unsigned char flags, const char* fileName,
                                              const char* languageCodepage) {
    if (const auto text = VersionNumberText(flags, fileName, languageCodepage)) {
        SetText(*text);
    }
    return *this;
}

void CStyledLabel::OpenLink() const {
    CShellOpener::Current().Open(m_text);  // what comes of it goes unnoticed
}

bool CStyledLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetSafeHwnd()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (m_notify && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    OpenLink();
                }
                break;
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
                // A change of the system's colours or style keeps this label's own colour.
                ApplyLook();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}
