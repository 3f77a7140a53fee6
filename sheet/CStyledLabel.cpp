/*
 * Dresses an attached widget as a label with its own colour, font and hover cursor, and optionally
 * as a link. The setters record the wanted look and call ApplyLook, which does nothing while no
 * widget is attached; PreSubclassWindow applies what was recorded once there is one. An event
 * filter on the widget supplies the rest: clicks and keys that open the link, the focus frame, and
 * a fresh ApplyLook when palette or style changes. The link's target is the text given to SetText.
 */
#include "sheet/CStyledLabel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "about/GetVersionField.h"
#include "about/VersionNumber.h"
#include "app/CShellOpener.h"
#include "sheet/CLinkLabelAccessible.h"
#include "sheet/CReadableColor.h"

namespace {

QColor ToQColor(RgbColor c) {
    return QColor(c.red, c.green, c.blue);
}

constexpr RgbColor kLinkBlue{0, 0, 255};

}  // namespace

// The application's font is only a start: PreSubclassWindow replaces its family and size, while
// weight, italic and underline set before then survive.
CStyledLabel::CStyledLabel()
    : m_textColor(SystemWindowTextColor()), m_logFont(QApplication::font()) {}

CStyledLabel::~CStyledLabel() {
    if (QWidget* widget = GetSafeHwnd()) {
        widget->removeEventFilter(this);
    }
}

RgbColor CStyledLabel::ToRgb(const QColor& c) {
    return RgbColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                    static_cast<uint8_t>(c.blue())};
}

RgbColor CStyledLabel::SystemWindowTextColor() {
    return ToRgb(QApplication::palette().color(QPalette::Active, QPalette::WindowText));
}

// On a dark window the painted colour can differ from the stored one: link blue (0, 0, 255) on
// (30, 30, 30) has a contrast of about 1.9, below 4.5, so a lighter blue is painted. m_textColor
// keeps the original, so a later change to a light window brings it back.
RgbColor CStyledLabel::PaintedColor() const {
    const QWidget* widget = GetSafeHwnd();
    if (widget == nullptr) {
        return m_textColor;
    }
    // The label is transparent: the window's colour shows behind it. Its own text colour is
    // the label's, so the palette's text colour is read from what it sits on.
    const QWidget* parent = widget->parentWidget();
    const QPalette& around = parent != nullptr ? parent->palette() : QApplication::palette();
    const RgbColor paletteText = ToRgb(around.color(QPalette::WindowText));
    // A label never given a colour shows the palette's text colour of the moment.
    return CReadableColor::OnBackground(m_colorGiven ? m_textColor : paletteText,
                                        ToRgb(widget->palette().color(QPalette::Window)),
                                        paletteText);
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
    // A font sized in pixels reports a point size of -1, so its pixel size is taken instead.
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
    ApplyLinkMode();
}

CStyledLabel& CStyledLabel::SetText(const std::string& text) {
    m_text = text;
    SetWindowText(text);
    ApplyLook();
    return *this;
}

CStyledLabel& CStyledLabel::SetTextColor(RgbColor color) {
    m_textColor = color;
    m_colorGiven = true;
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
    // Only switching on sets colour, underline and cursor; switching off ends the clicks, keys and
    // focus but leaves that look in place.
    if (link) {
        m_textColor = kLinkBlue;
        m_colorGiven = true;
        m_logFont.setUnderline(true);
        m_hoverCursor = QCursor(Qt::PointingHandCursor);
    }
    ApplyLook();
    ApplyLinkMode();
    return *this;
}

void CStyledLabel::ApplyLinkMode() {
    auto* label = qobject_cast<QLabel*>(GetSafeHwnd());
    if (label == nullptr) {
        return;
    }
    // The key handling in eventFilter needs focus, which StrongFocus allows by Tab as well as by
    // click.
    label->setFocusPolicy(m_notify ? Qt::StrongFocus : Qt::NoFocus);
    CLinkLabelAccessible::Mark(label, m_notify);
}

// Calls event() directly, which bypasses event filters, so this paint does not come back to
// eventFilter. The painter is opened only after that call, so the frame lands on top of the text.
void CStyledLabel::PaintWithFocusFrame(QEvent* paint) {
    auto* label = qobject_cast<QLabel*>(GetSafeHwnd());
    // The label's own painting first (QObject::event is public: the filter passes it on).
    static_cast<QObject*>(label)->event(paint);
    const QFontMetrics metrics(label->font());
    const QRect text = label->contentsRect();
    QStyleOptionFocusRect option;
    option.initFrom(label);
    // The frame follows the text, not the whole label: text 80 pixels wide in a contents area of
    // 200 gives a frame of 82, and in an area of 50 one of 50.
    option.rect = QRect(
        text.topLeft(),
        QSize(std::min(text.width(), metrics.horizontalAdvance(label->text()) + 2), text.height()));
    option.backgroundColor = label->palette().color(QPalette::Window);
    QPainter painter(label);
    label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, label);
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
    // setPalette sends PaletteChange at once, and eventFilter answers that with ApplyLook; the
    // flag stops this recursion.
    m_applying = true;
    QPalette palette = widget->palette();
    const QColor color = ToQColor(PaintedColor());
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
    // When the field cannot be read the previous text stays, so a caller can set a fallback with
    // SetText first.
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
                // The press itself opens the link, not the release, and the event still goes on to
                // the label.
                if (m_notify && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    OpenLink();
                }
                break;
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                   key->key() == Qt::Key_Space;
                // The keypad's Enter carries KeypadModifier, so that is masked out; Ctrl+Enter or
                // Shift+Space opens nothing and passes on.
                if (m_notify && opens &&
                    (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                    // A held key sends repeats, which are consumed here but open nothing, so one
                    // press opens the link once.
                    if (!key->isAutoRepeat()) {
                        OpenLink();
                    }
                    return true;  // not the dialog's Enter: the link is what was pressed
                }
                break;
            }
            case QEvent::Paint:
                if (m_notify && GetSafeHwnd()->hasFocus()) {
                    PaintWithFocusFrame(event);
                    // The label has already painted itself in PaintWithFocusFrame; passing the
                    // event on would paint it again over the frame.
                    return true;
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
