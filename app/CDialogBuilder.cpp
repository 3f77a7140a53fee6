#include "app/CDialogBuilder.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QWidget>
#include <cstdlib>

#include "app/CClippedTextTip.h"
#include "app/CComboBoxModel.h"
#include "app/CDialogUnits.h"
#include "app/CIconLoader.h"
#include "app/CReadOnlyBoxAccessible.h"
#include "app/CStatic.h"
#include "app/CTextCodec.h"
#include "app/CWnd.h"
#include "app/WidgetProperties.h"

namespace {

// Height of a closed drop-down list, in dialog units.
constexpr int kComboClosedHeight = 12;

bool IsCaptionKind(DialogControlKind kind) {
    return kind == DialogControlKind::Static;
}

bool IsNamedByCaption(DialogControlKind kind) {
    return kind == DialogControlKind::Edit || kind == DialogControlKind::ComboBox ||
           kind == DialogControlKind::ListBox || kind == DialogControlKind::Table;
}

// A drop-down list's template height includes its opened list, so placement and row tests use the
// closed height instead: a cy of 100 counts as 12, while a cy of 10 stays 10.
int ControlHeight(const DialogControl& c) {
    return c.kind == DialogControlKind::ComboBox ? std::min(c.cy, kComboClosedHeight) : c.cy;
}

// A doubled "&" stands for the character itself and is stepped over as a pair, so "A && B" has no
// mnemonic while "&Name" has one. A lone "&" at the end does not count, and null text gives false.
bool HasMnemonic(const char* text) {
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
            } else if (p[1] != '\0') {
                return true;
            }
        }
    }
    return false;
}

// The two low bits hold one value, not separate flags, so they are masked and compared as a whole.
// SS_CENTERIMAGE is a flag of its own and affects the vertical placement alone.
Qt::Alignment StaticAlignment(DWORD style) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if ((style & 0x3) == SS_CENTER) {
        horizontal = Qt::AlignHCenter;
    } else if ((style & 0x3) == SS_RIGHT) {
        horizontal = Qt::AlignRight;
    }
    return horizontal | ((style & SS_CENTERIMAGE) != 0 ? Qt::AlignVCenter : Qt::AlignTop);
}

// StrongFocus takes the focus by Tab and by click; `otherwise` applies to controls without
// WS_TABSTOP. TakesTabFocus later reads this policy back to decide where a label's mnemonic may
// lead.
void SetFocusPolicy(QWidget* widget, const DialogControl& c, Qt::FocusPolicy otherwise) {
    widget->setFocusPolicy((c.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : otherwise);
}

// Keeps the box it belongs to on the window's face colour, also when the palette changes
// while the program runs (a switch of the desktop's theme).
class CReadOnlyFace : public QObject {
  public:
    explicit CReadOnlyFace(QWidget* box) : QObject(box), m_box(box) {
        box->installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The first event reports a change of this box's own palette, the second one of the
        // application's; either can bring back a Base colour that differs from the face.
        if (watched == m_box && (event->type() == QEvent::PaletteChange ||
                                 event->type() == QEvent::ApplicationPaletteChange)) {
            Apply();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Apply() {
        QPalette palette = m_box->palette();
        // setPalette itself raises a PaletteChange, which comes back through the event filter. The
        // comparison ends that loop: on the second pass both colours are equal and nothing is set.
        if (palette.color(QPalette::Base) != palette.color(QPalette::Window)) {
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            m_box->setPalette(palette);
        }
    }

    QWidget* m_box;
};

// Sends `target` the notification `code` of control `id` (WM_COMMAND, with the control as its
// lParam) each time `control` emits `signal`.
template <class Control, class Signal>
void NotifyOn(Control* control, Signal signal, CWnd& target, UINT id, UINT code) {
    // The control is also the context object, so the connection ends with it, while the target is
    // held by reference. MAKEWPARAM keeps the low 16 bits of the number and puts the code above
    // them. The signal's own arguments are dropped.
    QObject::connect(control, signal, control, [&target, id, code, control]() {
        target.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    });
}

// Read-only boxes show on the dialog's face colour, as the platform draws them.
void ShowReadOnlyOnFace(QWidget* box) {
    new CReadOnlyFace(box);  // owned by the box
}

// A multi-line edit box: words wrap at its width unless it scrolls sideways; WS_VSCROLL gives
// it a vertical scroll bar. A read-only box can still be scrolled and its text selected.
QWidget* CreateMultiLineEdit(const DialogControl& c, QWidget& parent, CWnd& target) {
    auto* box = new QPlainTextEdit(&parent);
    if ((c.style & ES_READONLY) != 0) {
        CReadOnlyBoxAccessible::Install(box);
    }
    box->setReadOnly((c.style & ES_READONLY) != 0);
    box->setFrameStyle((c.style & WS_BORDER) != 0 ? QFrame::StyledPanel | QFrame::Sunken
                                                  : QFrame::NoFrame);
    box->setLineWrapMode((c.style & ES_AUTOHSCROLL) != 0 ? QPlainTextEdit::NoWrap
                                                         : QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy((c.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy((c.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    if (box->isReadOnly()) {
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        ShowReadOnlyOnFace(box);
    }
    SetFocusPolicy(box, c, Qt::ClickFocus);
    const UINT id = static_cast<UINT>(c.id);
    NotifyOn(box, &QPlainTextEdit::textChanged, target, id, EN_CHANGE);
    return box;
}

// Control `c` as a child of `parent`, a group box of the window or the window itself, which
// stands at `origin` in the window.
QWidget* CreateControl(const DialogControl& c, QWidget& window, QWidget& parent, QPoint origin,
                       CWnd& target, const CDialogUnits& units) {
    QWidget* widget = nullptr;
    const UINT id = static_cast<UINT>(c.id);
    switch (c.kind) {
        case DialogControlKind::GroupBox: {
            auto* group = new QGroupBox(&parent);
            group->setFocusPolicy(Qt::NoFocus);
            widget = group;
            break;
        }
        case DialogControlKind::Static:
        case DialogControlKind::Icon: {
            auto* label = new QLabel(&parent);
            label->setTextFormat(Qt::PlainText);
            label->setMargin(0);
            label->setIndent(0);
            label->setAlignment(c.kind == DialogControlKind::Icon ? Qt::AlignCenter
                                                                  : StaticAlignment(c.style));
            if ((c.style & SS_SUNKEN) != 0) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            } else if ((c.style & WS_BORDER) != 0) {
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
            }
            label->setProperty(kNoPrefixProperty, (c.style & SS_NOPREFIX) != 0);
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            break;
        }
        case DialogControlKind::Edit: {
            if ((c.style & ES_MULTILINE) != 0) {
                widget = CreateMultiLineEdit(c, parent, target);
                break;
            }
            auto* edit = new QLineEdit(&parent);
            if ((c.style & ES_READONLY) != 0) {
                // Before it is read-only, so that no screen reader sees it otherwise.
                CReadOnlyBoxAccessible::Install(edit);
            }
            edit->setReadOnly((c.style & ES_READONLY) != 0);
            edit->setFrame((c.style & WS_BORDER) != 0);
            edit->setTextMargins(0, 0, 0, 0);
            edit->setContentsMargins(0, 0, 0, 0);
            if ((c.style & 0x3) == ES_CENTER) {
                edit->setAlignment(Qt::AlignCenter);
            } else if ((c.style & 0x3) == ES_RIGHT) {
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (edit->isReadOnly()) {
                ShowReadOnlyOnFace(edit);
                CClippedTextTip::Install(edit);
            }
            SetFocusPolicy(edit, c, Qt::ClickFocus);
            NotifyOn(edit, &QLineEdit::textChanged, target, id, EN_CHANGE);
            widget = edit;
            break;
        }
        case DialogControlKind::ComboBox: {
            auto* combo = new QComboBox(&parent);
            // Marked before it asks the style how it opens: its list drops below it
            // (CDropDownListStyle).
            combo->setProperty(kDropDownListProperty, true);
            combo->setEditable(false);
            CComboBoxModel::Install(combo, (c.style & CBS_SORT) != 0);
            const int closed = units.ToPixelsY(c.y + kComboClosedHeight) - units.ToPixelsY(c.y);
            const int open = units.ToPixelsY(c.y + c.cy) - units.ToPixelsY(c.y);
            const int line = std::max(1, QFontMetrics(window.font()).height());
            // The list opens below the box with that many lines and scrolls the rest.
            combo->setMaxVisibleItems(std::max(1, (open - closed) / line));
            SetFocusPolicy(combo, c, Qt::NoFocus);
            NotifyOn(combo, &QComboBox::activated, target, id, CBN_SELCHANGE);
            widget = combo;
            break;
        }
        case DialogControlKind::PushButton: {
            auto* button = new QPushButton(&parent);
            button->setAutoDefault(false);
            button->setDefault((c.style & 0xF) == BS_DEFPUSHBUTTON);
            SetFocusPolicy(button, c, Qt::NoFocus);
            NotifyOn(button, &QPushButton::clicked, target, id, BN_CLICKED);
            widget = button;
            break;
        }
        case DialogControlKind::ListBox: {
            auto* list = new QListWidget(&parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setUniformItemSizes(true);
            list->setFrameStyle((c.style & WS_BORDER) != 0 ? QFrame::StyledPanel | QFrame::Sunken
                                                           : QFrame::NoFrame);
            list->setVerticalScrollBarPolicy((c.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
            SetFocusPolicy(list, c, Qt::ClickFocus);
            NotifyOn(list, &QListWidget::itemDoubleClicked, target, id, LBN_DBLCLK);
            widget = list;
            break;
        }
        case DialogControlKind::Table: {
            // Whole rows are chosen, one or several; a double click on one notifies as a list
            // box's does. Tab leaves the table instead of moving between its cells.
            auto* table = new QTableView(&parent);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::ExtendedSelection);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setTabKeyNavigation(false);
            table->setWordWrap(false);
            table->verticalHeader()->hide();
            table->setFrameStyle((c.style & WS_BORDER) != 0 ? QFrame::StyledPanel | QFrame::Sunken
                                                            : QFrame::NoFrame);
            SetFocusPolicy(table, c, Qt::ClickFocus);
            NotifyOn(table, &QTableView::doubleClicked, target, id, LBN_DBLCLK);
            widget = table;
            break;
        }
        case DialogControlKind::Progress: {
            auto* bar = new QProgressBar(&parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            bar->setFocusPolicy(Qt::NoFocus);
            widget = bar;
            break;
        }
    }
    if (c.id != -1) {
        widget->setObjectName(ControlObjectName(c.id));
    }
    const QRect place = units.ToPixels(c.x, c.y, c.cx, ControlHeight(c));
    widget->setGeometry(place.translated(-origin));
    widget->setEnabled((c.style & WS_DISABLED) == 0);
    return widget;
}

// The label captioning control `c`: the nearest static to its left whose row it shares.
const DialogControl* CaptionOf(const DialogTemplate& t, const DialogControl& c) {
    // Two controls share a row when their vertical ranges overlap; edges that merely touch do not
    // count. For an edit box spanning 20 to 32, a label at y 22 qualifies and one at y 32 does
    // not. Statics without text and those not starting further left are passed over. Of the rest
    // the largest x wins, and on a tie the earlier one in the template.
    const DialogControl* best = nullptr;
    const int top = c.y;
    const int bottom = c.y + ControlHeight(c);
    for (const DialogControl& s : t.controls) {
        if (!IsCaptionKind(s.kind) || s.text == nullptr || s.text[0] == '\0' || s.x >= c.x) {
            continue;
        }
        if (s.y >= bottom || s.y + s.cy <= top) {
            continue;
        }
        if (best == nullptr || s.x > best->x) {
            best = &s;
        }
    }
    return best;
}

// The smallest group box that holds control `c`.
const DialogControl* GroupOf(const DialogTemplate& t, const DialogControl& c) {
    // The control must lie wholly inside the box, shared edges included. Comparing areas picks the
    // inner box when boxes are nested. A drop-down list is measured closed, so its opened list may
    // reach past the frame.
    const DialogControl* best = nullptr;
    for (const DialogControl& g : t.controls) {
        if (g.kind != DialogControlKind::GroupBox) {
            continue;
        }
        if (c.x >= g.x && c.y >= g.y && c.x + c.cx <= g.x + g.cx &&
            c.y + ControlHeight(c) <= g.y + g.cy) {
            if (best == nullptr || g.cx * g.cy < best->cx * best->cy) {
                best = &g;
            }
        }
    }
    return best;
}

bool TakesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The control that the mnemonic label at index `labelIndex` labels: the first control that
// takes it as its caption (the label to its left on its row, as for accessible names), or else
// the next control in tab order; either must take the focus. Null when there is none.
QWidget* LabelledControl(const DialogTemplate& t, size_t labelIndex,
                         const std::vector<QWidget*>& widgets) {
    // CaptionOf returns a pointer into t.controls, so comparing addresses identifies this very
    // label even when another has the same text. The search covers the whole template, as the
    // captioned control may be listed before its label.
    const DialogControl* label = &t.controls[labelIndex];
    for (size_t k = 0; k < t.controls.size(); ++k) {
        const DialogControl& c = t.controls[k];
        if (IsNamedByCaption(c.kind) && TakesTabFocus(widgets[k]) && CaptionOf(t, c) == label) {
            return widgets[k];
        }
    }
    // The fallback looks at later controls alone, and template order is tab order. It accepts any
    // kind that takes Tab, push buttons included, which is why MnemonicFocusesOnly is needed.
    for (size_t k = labelIndex + 1; k < t.controls.size(); ++k) {
        if (TakesTabFocus(widgets[k])) {
            return widgets[k];
        }
    }
    return nullptr;
}

// A label's mnemonic moves the focus to the control it labels and does nothing else: a
// labelled button is focused, never pressed (a button's own mnemonic still presses it).
class MnemonicFocusesOnly : public QObject {
  public:
    using QObject::QObject;

    // Returning true keeps the shortcut from QLabel's own handling, which would click a buddy that
    // is a button. Other events, and labels without a buddy, pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() != QEvent::Shortcut || label == nullptr || label->buddy() == nullptr) {
            return false;
        }
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
        // Tells the style that the keyboard is in use, so that it can draw the focus frame.
        label->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return true;
    }
};

// Works in two passes: whether a caption needs its group's title is known only after the captions
// of all controls have been collected with their groups.
void NameControls(const DialogTemplate& t, const std::vector<QWidget*>& widgets) {
    struct Named {
        size_t index;
        QString caption;
        const DialogControl* group;
    };
    std::vector<Named> named;
    QMap<QString, QSet<const DialogControl*>> groupsOfCaption;
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControl& c = t.controls[i];
        // A name given by the template wins, and its control is left out of the count of groups
        // that share a caption.
        if (c.accessibleName != nullptr) {
            widgets[i]->setAccessibleName(CTextCodec::ToDisplay(c.accessibleName));
            continue;
        }
        if (!IsNamedByCaption(c.kind)) {
            continue;
        }
        const DialogControl* caption = CaptionOf(t, c);
        if (caption == nullptr) {
            continue;
        }
        const QString text = CDialogBuilder::PlainCaption(CTextCodec::ToDisplay(caption->text));
        const DialogControl* group = GroupOf(t, c);
        named.push_back({i, text, group});
        // Null, for a control outside any group box, counts as a group too. Two controls with one
        // caption in the same group add a single entry and so cause no prefix.
        groupsOfCaption[text].insert(group);
    }
    for (const Named& n : named) {
        QString name = n.caption;
        // If "&Defense:" stands in the groups "Melee" and "Ranged", the set holds two entries and
        // the names become "Melee Defense" and "Ranged Defense". A control without a group, or in
        // one without a title, keeps the bare caption.
        if (groupsOfCaption[n.caption].size() > 1 && n.group != nullptr &&
            n.group->text != nullptr) {
            const QString title =
                CDialogBuilder::PlainCaption(CTextCodec::ToDisplay(n.group->text));
            if (!title.isEmpty()) {
                name = title + u' ' + name;
            }
        }
        widgets[n.index]->setAccessibleName(name);
    }
}

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    // Switches off the default title-bar hints, so that the window asks for just the parts added
    // below.
    flags |= Qt::CustomizeWindowHint;
    // WS_CAPTION consists of two bits, one of which is WS_BORDER. A test for non-zero would give a
    // title bar to a window that merely has a border.
    if ((t.style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
    }
    if ((t.style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((t.style & WS_MINIMIZEBOX) != 0) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if ((t.style & WS_MAXIMIZEBOX) != 0) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    return flags;
}

}  // namespace

// "Save && &Exit:" becomes "Save & Exit": the pair yields one "&", the single mark is dropped and
// the colon is cut off. A lone "&" at the end disappears as well.
QString CDialogBuilder::PlainCaption(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text[i]);
    }
    // Trimming first lets the colon be found before trailing blanks, and trimming again removes a
    // blank in front of it, so "Name : " gives "Name". One colon at most is removed.
    out = out.trimmed();
    if (out.endsWith(u':')) {
        out.chop(1);
    }
    return out.trimmed();
}

void CDialogBuilder::Build(const DialogTemplate& t, QWidget& window, CWnd& target) {
    const QFont font = CDialogUnits::DialogFont(t.fontFace, t.fontPointSize);
    window.setFont(font);
    const CDialogUnits units(font);
    window.setWindowFlags(WindowFlagsOf(t));
    const QSize client(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy));
    if ((t.style & WS_THICKFRAME) != 0) {
        window.setMinimumSize(QSize(0, 0));
        window.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        window.resize(client);
    } else {
        window.setFixedSize(client);
    }
    CWnd::SetWidgetText(&window, t.caption != nullptr ? t.caption : "");

    // The group boxes first, then every other control inside the group box that holds it, so
    // that a screen reader finds each control in its group; on screen each stays at its
    // template place. Made in template order, the controls take the focus in that order.
    std::vector<QWidget*> widgets(t.controls.size(), nullptr);
    for (size_t i = 0; i < t.controls.size(); ++i) {
        if (t.controls[i].kind == DialogControlKind::GroupBox) {
            widgets[i] = CreateControl(t.controls[i], window, window, QPoint(), target, units);
        }
    }
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControl& c = t.controls[i];
        if (c.kind == DialogControlKind::GroupBox) {
            continue;
        }
        QWidget* parent = &window;
        if (const DialogControl* group = GroupOf(t, c)) {
            parent = widgets[static_cast<size_t>(group - t.controls.data())];
        }
        const QPoint origin = parent == &window ? QPoint() : parent->pos();
        widgets[i] = CreateControl(c, window, *parent, origin, target, units);
    }
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControl& c = t.controls[i];
        QWidget* widget = widgets[i];
        if (c.kind == DialogControlKind::Icon) {
            CStatic::SetLabelIcon(static_cast<QLabel*>(widget),
                                  CIconLoader::LoadIcon(c.text != nullptr ? std::atoi(c.text) : 0));
            continue;
        }
        if (c.kind == DialogControlKind::Static) {
            auto* label = static_cast<QLabel*>(widget);
            if ((c.style & SS_NOPREFIX) == 0 && HasMnemonic(c.text)) {
                if (QWidget* labelled = LabelledControl(t, i, widgets)) {
                    label->setBuddy(labelled);
                    label->installEventFilter(new MnemonicFocusesOnly(label));
                }
            }
            label->setProperty(kAutoAccessibleNameProperty, true);
        }
        if (c.kind != DialogControlKind::Progress && c.text != nullptr) {
            CWnd::SetWidgetText(widget, c.text);
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget); group != nullptr) {
            // A frame starts at the same height with or without a title, so an untitled box
            // lines up with the titled ones beside it; a blank title keeps the title's room.
            if (group->title().isEmpty()) {
                group->setTitle(QStringLiteral(" "));
            }
        }
    }
    // The group boxes stand under every other control of the window, in template order (the
    // reading order in which a screen reader lists them).
    for (size_t i = t.controls.size(); i-- > 0;) {
        if (t.controls[i].kind == DialogControlKind::GroupBox) {
            widgets[i]->lower();
        }
    }
    NameControls(t, widgets);
}
