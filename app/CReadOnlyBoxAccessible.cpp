#include "app/CReadOnlyBoxAccessible.h"

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "app/WidgetProperties.h"

namespace {

class CReadOnlyBoxInterface : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit CReadOnlyBoxInterface(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Box()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Box()->displayText();
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            if (!Box()->isReadOnly()) {
                Box()->setText(text);
            }
            return;  // a read-only box shows what the program gives it, nothing else
        }
        QAccessibleWidget::setText(t, text);
    }

    // The text interface, over the text shown.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex == 0 && Box()->hasSelectedText()) {
            *startOffset = Box()->selectionStart();
            *endOffset = *startOffset + static_cast<int>(Box()->selectedText().size());
        }
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Box()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString shown = Box()->displayText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size()) {
            return QString();
        }
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Box()->displayText().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = Box()->displayText();
        if (offset < 0 || offset >= shown.size()) {
            return QRect();
        }
        const QRect contents = ContentsRect();
        const QFontMetrics metrics(Box()->font());
        const int x = contents.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(x, contents.top(), metrics.horizontalAdvance(shown.at(offset)),
                          contents.height());
        return QRect(Box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Box()->mapFromGlobal(point);
        return Box()->rect().contains(local) ? Box()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Box()->setCursorPosition(endIndex);
        Box()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = offset >= 0 && offset <= characterCount() ? characterCount() : 0;
        return QString();
    }

  private:
    QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }

    // Where the text stands in the box, as the style lays it out.
    QRect ContentsRect() const {
        QStyleOptionFrame option;
        option.initFrom(Box());
        option.lineWidth = Box()->hasFrame() ? 1 : 0;
        const QRect rect =
            Box()->style()->subElementRect(QStyle::SE_LineEditContents, &option, Box());
        const QMargins margins = Box()->textMargins();
        return rect.marginsRemoved(margins);
    }
};

QAccessibleInterface* ReadOnlyBoxFactory(const QString& className, QObject* object) {
    auto* box = qobject_cast<QLineEdit*>(object);
    if (box == nullptr || className != QLatin1String("QLineEdit") ||
        !box->property(kReadOnlyBoxProperty).toBool() || !box->isReadOnly()) {
        return nullptr;
    }
    return new CReadOnlyBoxInterface(box);
}

}  // namespace

void CReadOnlyBoxAccessible::Install(QLineEdit* box) {
    static const bool installed = [] {
        QAccessible::installFactory(&ReadOnlyBoxFactory);
        return true;
    }();
    (void)installed;
    box->setProperty(kReadOnlyBoxProperty, true);
}
