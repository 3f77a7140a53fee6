/*
 * Supplies the accessibility interface of boxes that Install() has marked with a property. When Qt
 * asks the factory about an object, it checks the mark, the read-only state and the class name,
 * then wraps the box in a CReadOnlyBoxInterface. That template holds what both kinds of box share,
 * such as offset checks and the change between screen and widget coordinates, while a small
 * adapter per widget class does the reading, selecting and cursor moves. No text is kept here:
 * each request reads the box again, so answers follow what it shows.
 */
#include "app/CReadOnlyBoxAccessible.h"

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <algorithm>

#include "app/WidgetProperties.h"

namespace {

// The text of a single-line box, as it shows.
class CLineBoxText {
  public:
    explicit CLineBoxText(QLineEdit* box) : m_box(box) {}

    bool IsReadOnly() const { return m_box->isReadOnly(); }
    QString Text() const { return m_box->displayText(); }
    int Cursor() const { return m_box->cursorPosition(); }
    void SetCursor(int position) { m_box->setCursorPosition(position); }
    bool Selection(int* start, int* end) const {
        // Without a selection the outputs stay untouched. The end is exclusive: three characters
        // selected from 2 give 2 and 5.
        if (!m_box->hasSelectedText()) {
            return false;
        }
        *start = m_box->selectionStart();
        *end = *start + static_cast<int>(m_box->selectedText().size());
        return true;
    }
    // QLineEdit takes a start and a length, so offsets 2 and 5 become 2 and 3.
    void Select(int start, int end) { m_box->setSelection(start, end - start); }
    void Deselect() { m_box->deselect(); }
    // In the box's own coordinates.
    QRect CharacterRect(int offset) const {
        // `offset` must be below the text's length, because at() needs an existing character;
        // characterRect() checks this before calling.
        const QString shown = Text();
        QStyleOptionFrame option;
        // initFrom() fills in only the general widget state; the frame width has to be set
        // separately before the style works out the contents rectangle.
        option.initFrom(m_box);
        option.lineWidth = m_box->hasFrame() ? 1 : 0;
        const QRect contents = m_box->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, m_box)
                                   .marginsRemoved(m_box->textMargins());
        const QFontMetrics metrics(m_box->font());
        return QRect(contents.left() + metrics.horizontalAdvance(shown.left(offset)),
                     contents.top(), metrics.horizontalAdvance(shown.at(offset)),
                     contents.height());
    }
    int OffsetAt(QPoint local) const { return m_box->cursorPositionAt(local); }
    bool IsMultiLine() const { return false; }

  private:
    QLineEdit* m_box;
};

// The text of a multi-line box.
class CTextViewText {
  public:
    explicit CTextViewText(QPlainTextEdit* box) : m_box(box) {}

    bool IsReadOnly() const { return m_box->isReadOnly(); }
    QString Text() const { return m_box->toPlainText(); }
    int Cursor() const { return m_box->textCursor().position(); }
    void SetCursor(int position) {
        // textCursor() gives a copy, so a move takes effect only once setTextCursor() hands it
        // back.
        QTextCursor cursor = m_box->textCursor();
        // QTextCursor refuses a position outside the document, so position 12 in a text of 10 is
        // brought back to 10.
        cursor.setPosition(std::clamp(position, 0, static_cast<int>(Text().size())));
        m_box->setTextCursor(cursor);
    }
    bool Selection(int* start, int* end) const {
        const QTextCursor cursor = m_box->textCursor();
        if (!cursor.hasSelection()) {
            return false;
        }
        *start = cursor.selectionStart();
        *end = cursor.selectionEnd();
        return true;
    }
    void Select(int start, int end) {
        const int last = static_cast<int>(Text().size());
        QTextCursor cursor = m_box->textCursor();
        cursor.setPosition(std::clamp(start, 0, last));
        // The first setPosition() moves anchor and cursor together; KeepAnchor then moves the
        // cursor alone, which makes the selection.
        cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        m_box->setTextCursor(cursor);
    }
    void Deselect() {
        QTextCursor cursor = m_box->textCursor();
        cursor.clearSelection();
        m_box->setTextCursor(cursor);
    }
    QRect CharacterRect(int offset) const {
        QTextCursor cursor(m_box->document());
        cursor.setPosition(offset);
        const QRect before = m_box->cursorRect(cursor);
        cursor.setPosition(offset + 1);
        const QRect after = m_box->cursorRect(cursor);
        // The width is the distance between the cursor's places before and after the character:
        // lefts of 40 and 47 give 7. When the next position is on another line, as at a line
        // break, that distance means nothing and 1 is used. The max() below also turns a zero or
        // negative distance into 1.
        const int width = after.top() == before.top() ? after.left() - before.left() : 1;
        const QRect inViewport(before.topLeft(), QSize(std::max(width, 1), before.height()));
        // cursorRect() answers in the viewport's coordinates, while callers expect the box's own;
        // OffsetAt() makes the opposite shift.
        return inViewport.translated(m_box->viewport()->pos());
    }
    int OffsetAt(QPoint local) const {
        return m_box->cursorForPosition(local - m_box->viewport()->pos()).position();
    }
    bool IsMultiLine() const { return true; }

  private:
    QPlainTextEdit* m_box;
};

// The accessible object for either kind of box. BoxText is the adapter and must offer the same
// methods as the two classes above; they are bound at compile time, so the adapters need no common
// base. Whatever is not overridden here is left to QAccessibleWidget.
template <class BoxText>
class CReadOnlyBoxInterface : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // Box is deduced so that the adapter receives the exact widget type its constructor needs. The
    // role stays that of a text field; state() is what tells that it cannot be edited.
    template <class Box>
    explicit CReadOnlyBoxInterface(Box* box)
        : QAccessibleWidget(box, QAccessible::EditableText), m_text(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The cast matters: with two base classes the text interface may lie at another
            // address than the object, and a void* can no longer be adjusted by the receiver.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);  // no editable text
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Read on each call, so a box made writable later is no longer reported as read-only.
        state.readOnly = m_text.IsReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        state.multiLine = m_text.IsMultiLine();
        return state;
    }

    QString text(QAccessible::Text t) const override {
        // The content is given as the value; name, description and the rest come from the base
        // class.
        if (t == QAccessible::Value) {
            return m_text.Text();
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
        }
        // A read-only box shows what the program gives it, nothing else.
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex != 0 || !m_text.Selection(startOffset, endOffset)) {
            *startOffset = 0;
            *endOffset = 0;
        }
    }
    int selectionCount() const override {
        int start = 0;
        int end = 0;
        return m_text.Selection(&start, &end) ? 1 : 0;
    }
    // The box holds at most one selection, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            m_text.Deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            m_text.Select(startOffset, endOffset);
        }
    }
    int cursorPosition() const override { return m_text.Cursor(); }
    void setCursorPosition(int position) override { m_text.SetCursor(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString shown = m_text.Text();
        // A start equal to the length is allowed and gives an empty string. An end past the text
        // is cut by mid(): offsets 3 to 9 in "abcde" give "de".
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size()) {
            return QString();
        }
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(m_text.Text().size()); }
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) {
            return QRect();
        }
        const QRect local = m_text.CharacterRect(offset);
        // Only the corner is converted to screen coordinates; the size stays as measured.
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = widget()->mapFromGlobal(point);
        // A point outside the box gives -1; without the test the widget would answer with its
        // nearest position.
        return widget()->rect().contains(local) ? m_text.OffsetAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // Moving the cursor scrolls the box to it. The end goes first so that the start is in view
        // last, even when the whole range does not fit. The cursor stays at the start, and a
        // selection is lost.
        m_text.SetCursor(endIndex);
        m_text.SetCursor(startIndex);
    }
    // The whole text counts as one run without attributes. An offset equal to the length is still
    // accepted; one outside the text gives the empty range 0 to 0.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = offset >= 0 && offset <= characterCount() ? characterCount() : 0;
        return QString();
    }

  private:
    BoxText m_text;
};

QAccessibleInterface* ReadOnlyBoxFactory(const QString& className, QObject* object) {
    // Qt asks an installed factory about objects throughout the program, so unmarked ones are
    // turned away first; null lets Qt go on to its other factories.
    if (!object->property(kReadOnlyBoxProperty).toBool()) {
        return nullptr;
    }
    // Qt asks with the object's own class name and then with those of its base classes. Answering
    // only to "QLineEdit" therefore still covers a derived class, after any factory that knows the
    // derived name has had its chance.
    if (auto* line = qobject_cast<QLineEdit*>(object);
        line != nullptr && line->isReadOnly() && className == QLatin1String("QLineEdit")) {
        return new CReadOnlyBoxInterface<CLineBoxText>(line);
    }
    if (auto* view = qobject_cast<QPlainTextEdit*>(object);
        view != nullptr && view->isReadOnly() && className == QLatin1String("QPlainTextEdit")) {
        return new CReadOnlyBoxInterface<CTextViewText>(view);
    }
    return nullptr;
}

}  // namespace

void CReadOnlyBoxAccessible::Install(QWidget* box) {
    // The initialiser of a local static runs on the first call only, so the factory is installed
    // once however many boxes there are; the property below is set on each box.
    static const bool installed = [] {
        QAccessible::installFactory(&ReadOnlyBoxFactory);
        return true;
    }();
    (void)installed;
    box->setProperty(kReadOnlyBoxProperty, true);
}
