// Templates 102, 148 and 150 built into widgets: units, placement, captions and accessible names.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <optional>

#include "app/CDialog.h"
#include "app/CDialogBuilder.h"
#include "app/CDialogUnits.h"
#include "app/CIconLoader.h"
#include "app/CStatic.h"
#include "app/DialogTemplate.h"

// The slots that need a dialog build their own from a template number, so nothing carries over
// from one slot to the next. A slot whose name ends in _data fills the table for the slot named
// without that ending, which Qt Test then runs once for each row.
class CDialogTemplateWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void DialogUnitsFollowTheFont();
    void DialogUnitsConvertEdgeByEdge();
    void EveryControlOfEveryTemplateIsBuiltInsideTheWindow();
    void ControlsDoNotOverlap_data();
    void ControlsDoNotOverlap();
    void NoCaptionIsClipped_data();
    void NoCaptionIsClipped();
    void MainWindowControlsHaveTheirKindsAndStyles();
    void AccessibleNamesComeFromCaptionsAndGroups_data();
    void AccessibleNamesComeFromCaptionsAndGroups();
    void MnemonicLabelsLeadToTheirLists_data();
    void MnemonicLabelsLeadToTheirLists();
    void IconStaticsShowTheirTemplateIcons();
    void ChooseFileDialogHasItsButtonsInTabOrder();
    void UnknownTemplateBuildsNothing();
};

namespace {

// A missing template ends the whole program through qFatal, since a reference has no way to say
// "none". Callers can therefore use the result without a check.
const DialogTemplate& Template(int id) {
    const DialogTemplate* t = FindDialogTemplate(id);
    if (t == nullptr) {
        qFatal("template %d missing", id);
    }
    return *t;
}

// The widgets of a built template: the window's controls, each group box followed by the
// controls it holds.
QList<QWidget*> Widgets(CDialog& dialog) {
    QList<QWidget*> out;
    // Only direct children are taken, so the inner parts that Qt creates inside a combo box do not
    // count as controls.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A window can be a child object of the dialog without standing inside it, so it is no
        // control of the template.
        if (w->isWindow()) {
            continue;
        }
        out.append(w);
        if (qobject_cast<QGroupBox*>(w) != nullptr) {
            // Only one level is opened: a group box inside a group box would be listed, but not
            // what it holds.
            out.append(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        }
    }
    return out;
}

// Where a control stands in its window.
QRect InWindow(const QWidget* w) {
    // The position of a control in a group box is relative to that box. Mapping its corner to the
    // window gives all controls the same origin, so they can be compared with each other and with
    // the template.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The caption of a label or group box built for a control of `kind`; nothing for any other
// widget. An untitled group box shows a single space as its title.
std::optional<QString> Caption(QWidget* w, DialogControlKind kind) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label != nullptr && kind == DialogControlKind::Static) {
        return label->text();
    }
    auto* group = qobject_cast<QGroupBox*>(w);
    if (group != nullptr && kind == DialogControlKind::GroupBox) {
        // Trimming turns the single space of an untitled box into an empty string, which equals
        // the empty text in the template.
        return group->title().trimmed();
    }
    // An empty optional equals no string, not even an empty one, so a widget of another type can't
    // match a control without a caption.
    return std::nullopt;
}

// Used in failure messages: class, object name, place in the window and size.
QString Describe(const QWidget* w) {
    return QStringLiteral("%1 '%2' %3,%4 %5x%6")
        .arg(w->metaObject()->className(), w->objectName())
        .arg(InWindow(w).x())
        .arg(InWindow(w).y())
        .arg(w->width())
        .arg(w->height());
}

}  // namespace

void CDialogTemplateWidgetTest::DialogUnitsFollowTheFont() {
    // 6 × 13 is the classic 8-point dialog font: 404 units are 606 pixels, 278 are 452.
    const CDialogUnits classic(6, 13);
    // Four horizontal units make one base width and eight vertical units one base height: 404 × 6
    // / 4 is 606, and 278 × 13 / 8 is 451.75, which becomes 452.
    QCOMPARE(classic.ToPixelsX(404), 606);
    QCOMPARE(classic.ToPixelsY(278), 452);
    QCOMPARE(classic.ToPixelsX(4), 6);
    QCOMPARE(classic.ToPixelsY(8), 13);
    QCOMPARE(classic.ToPixelsY(1), 2);  // 1.625 rounds up

    // The system's sans-serif stands in for a missing face: DejaVu Sans at 8 points on a
    // 96 dpi screen, whose letters average 6.6 pixels across in lines of 13 pixels.
    QFont font = CDialogUnits::DialogFont("No Such Face At All", 8);
    QCOMPARE(font.pointSize(), 8);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    const CDialogUnits units(font);
    // The average of 6.6 is rounded to 7, not cut to 6; a base of 6 would make all controls
    // narrower than their captions need.
    QCOMPARE(units.BaseUnitX(), 7);
    QCOMPARE(units.BaseUnitY(), 13);

    // In a fixed-pitch font every letter is as wide as the average one.
    for (const int points : {8, 10, 17}) {
        QFont mono(QStringLiteral("DejaVu Sans Mono"), points);
        // Checked first because Qt silently replaces a font it can't find. With a proportional
        // substitute the width of one letter would say nothing about the average.
        QVERIFY(QFontInfo(mono).fixedPitch());
        const QFontMetrics metrics(mono);
        QCOMPARE(CDialogUnits(mono).BaseUnitX(), metrics.horizontalAdvance(u'x'));
        QCOMPARE(CDialogUnits(mono).BaseUnitY(), metrics.height());
    }
}

void CDialogTemplateWidgetTest::DialogUnitsConvertEdgeByEdge() {
    const CDialogUnits units(7, 15);
    // Two boxes that touch in units touch in pixels, whatever the rounding.
    for (int y = 0; y < 40; ++y) {
        // The upper box covers units y to y + 7 and the lower one starts at y + 7. At y = 1 that
        // shared edge is 8 units, exactly 15 pixels here. Converting a height by itself and adding
        // it to the top could round differently and leave a gap or an overlap. The 40 offsets go
        // through all eight fractions of a base height.
        const QRect upper = units.ToPixels(3, y, 10, 7);
        const QRect lower = units.ToPixels(3, y + 7, 10, 5);
        // QRect's bottom is the last row inside the rectangle, hence the 1 added before comparing
        // it with the next top.
        QCOMPARE(upper.bottom() + 1, lower.top());
    }
}

void CDialogTemplateWidgetTest::EveryControlOfEveryTemplateIsBuiltInsideTheWindow() {
    for (const int id : {102, 148, 150}) {
        const DialogTemplate& t = Template(id);
        CDialog dialog(id);
        QVERIFY(dialog.Create());
        const QList<QWidget*> widgets = Widgets(dialog);
        // Equal counts rule out widgets that no template control accounts for; the loop below then
        // finds a widget for each control.
        QCOMPARE(widgets.size(), static_cast<qsizetype>(t.controls.size()));
        // The units come from the font the built dialog really has, so the expected places hold
        // for whichever face the system supplies.
        const CDialogUnits units(dialog.font());
        QCOMPARE(dialog.size(), QSize(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy)));
        // Equal minimum and maximum sizes keep the user from resizing the window, whose controls
        // stand at fixed places.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Unnumbered widgets already matched to a control. Without this set, one widget could
        // stand for two controls that share a caption and a place.
        QSet<QWidget*> claimed;
        for (const DialogControl& c : t.controls) {
            const QRect place = units.ToPixels(c.x, c.y, c.cx, c.cy);
            // For a control numbered -1 this result is dropped below, since several controls may
            // share that number.
            QWidget* w = dialog.GetDlgItem(c.id);
            if (c.id == -1) {
                // An unnumbered control is a label or a group box with the template's caption;
                // one of those (a caption may repeat) must stand at the template's place.
                w = nullptr;
                for (QWidget* candidate : widgets) {
                    if (!claimed.contains(candidate) &&
                        Caption(candidate, c.kind) == QString::fromUtf8(c.text) &&
                        InWindow(candidate) == place) {
                        w = candidate;
                        break;
                    }
                }
                claimed.insert(w);
            }
            QVERIFY2(w != nullptr, qPrintable(QStringLiteral("%1 '%2' at %3,%4")
                                                  .arg(c.id)
                                                  .arg(QString::fromUtf8(c.text))
                                                  .arg(c.x)
                                                  .arg(c.y)));
            QVERIFY2(QRect(QPoint(0, 0), dialog.size()).contains(InWindow(w)),
                     qPrintable(Describe(w)));
            QCOMPARE(InWindow(w).topLeft(), place.topLeft());
            QCOMPARE(w->width(), place.width());
            // In a template, the height of a drop-down list includes the opened list, so the
            // closed widget is not held to it. Its position and width still are.
            if (c.kind != DialogControlKind::ComboBox) {
                QCOMPARE(w->height(), place.height());
            }
        }
        QCOMPARE(dialog.GetWindowText(), std::string(t.caption));
    }
}

void CDialogTemplateWidgetTest::ControlsDoNotOverlap_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("main window") << 102;
    QTest::newRow("choose file") << 148;
    QTest::newRow("find creature") << 150;
}

void CDialogTemplateWidgetTest::ControlsDoNotOverlap() {
    QFETCH(int, id);
    CDialog dialog(id);
    QVERIFY(dialog.Create());
    QList<QWidget*> widgets;
    for (QWidget* w : Widgets(dialog)) {
        // A group box encloses its controls and so overlaps them by design; it is left out, while
        // the controls inside it stay in.
        if (qobject_cast<QGroupBox*>(w) == nullptr) {
            widgets.append(w);
        }
    }
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself. Rectangles that
        // merely touch share no pixel and do not count as intersecting.
        for (qsizetype k = i + 1; k < widgets.size(); ++k) {
            QVERIFY2(!InWindow(widgets[i]).intersects(InWindow(widgets[k])),
                     qPrintable(Describe(widgets[i]) + " / " + Describe(widgets[k])));
        }
    }
}

void CDialogTemplateWidgetTest::NoCaptionIsClipped_data() {
    // Shares the rows of the overlap check, so a template added there is checked for clipping too.
    ControlsDoNotOverlap_data();
}

void CDialogTemplateWidgetTest::NoCaptionIsClipped() {
    QFETCH(int, id);
    CDialog dialog(id);
    QVERIFY(dialog.Create());
    for (QWidget* w : Widgets(dialog)) {
        const QFontMetrics metrics(w->font());
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->text().isEmpty()) {
            QString shown = label->text();
            // Qt hides the ampersand and underlines the next letter only in a label that has a
            // buddy. In any other label the character is drawn and takes up width, so it stays in
            // the measured text.
            if (label->buddy() != nullptr) {
                shown.remove(u'&');
            }
            QVERIFY2(metrics.horizontalAdvance(shown) <= label->contentsRect().width(),
                     qPrintable(shown + " in " + Describe(w)));
            QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(Describe(w)));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The size hint includes the margins the style would like, and a button may fall up to
            // 8 pixels short of it. The next check then makes sure that the text alone still fits.
            // For a hint of 80, a width of 72 passes and 71 fails.
            QVERIFY2(button->sizeHint().width() <= button->width() + 8, qPrintable(Describe(w)));
            // text() returns a copy, so removing the ampersand here leaves the button's own text
            // and shortcut alone.
            QVERIFY2(metrics.horizontalAdvance(button->text().remove(u'&')) < button->width(),
                     qPrintable(Describe(w)));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            // At least 16 pixels must remain beside the title, so that part of the frame's top
            // line stays visible.
            QVERIFY2(metrics.horizontalAdvance(group->title()) + 16 <= group->width(),
                     qPrintable(Describe(w)));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A value box has room for a line of text.
            QVERIFY2(edit->height() >= metrics.height() + 2, qPrintable(Describe(w)));
        }
    }
}

void CDialogTemplateWidgetTest::MainWindowControlsHaveTheirKindsAndStyles() {
    CDialog dialog(102);
    QVERIFY(dialog.Create());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The main window can be minimised but not maximised, which agrees with its fixed size.
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));

    // The numbers of the value boxes: 18, 2, 9 and 15 of them, 44 in all. The gaps belong to other
    // controls, such as the labels 1020 to 1026 and the icons 1029 to 1035, so the ranges can't be
    // joined.
    QList<int> values;
    for (int id = 1002; id <= 1019; ++id)
        values.append(id);
    for (int id = 1027; id <= 1028; ++id)
        values.append(id);
    for (int id = 1036; id <= 1044; ++id)
        values.append(id);
    for (int id : {1047, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061,
                   1062, 1063}) {
        values.append(id);
    }
    for (const int id : values) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
        QVERIFY2(edit != nullptr, qPrintable(QString::number(id)));
        QVERIFY(edit->isReadOnly());
        QVERIFY(edit->hasFrame());
        // A value box is left out of the Tab order, though this does not rule out a focus by mouse
        // for copying its text.
        QVERIFY(!(edit->focusPolicy() & Qt::TabFocus));
    }
    for (const int id : {1000, 1001}) {
        auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
        QVERIFY(combo != nullptr);
        QVERIFY(!combo->isEditable());
        QVERIFY(combo->focusPolicy() & Qt::TabFocus);
        // An index of -1 means that no item is selected.
        QCOMPARE(combo->currentIndex(), -1);
    }
    const QStringList captions = {
        "Piercing:", "Slashing:", "Electricity:", "Bludgeoning:", "Fire:", "Acid:", "Cold:"};
    // The labels are numbered in the order of the captions above: 1020 is "Piercing:" and 1026 is
    // "Cold:". Reordering the list would break the match.
    for (int j = 0; j < 7; ++j) {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(1020 + j));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), captions[j]);
    }
    auto* notice = qobject_cast<QLabel*>(dialog.GetDlgItem(1067));
    QVERIFY(notice != nullptr);
    // Only this one word is required, so the rest of the notice can be reworded freely.
    QVERIFY(notice->text().contains(QLatin1String("About")));
    for (const int id : {1064, 1065, 1066}) {
        QVERIFY(qobject_cast<QGroupBox*>(dialog.GetDlgItem(id)) != nullptr);
    }
    QCOMPARE(qobject_cast<QGroupBox*>(dialog.GetDlgItem(1066))->title(),
             QStringLiteral("Attack Standings (Best to Worst)"));
    // Only the two lists take the focus from the keyboard, the Type list first.
    QList<QWidget*> tabStops;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog. It also passes
    // widgets that can't take the focus by Tab or that belong to another window; the condition
    // drops both.
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
        if (w->window() == &dialog && (w->focusPolicy() & Qt::TabFocus) != 0) {
            tabStops.append(w);
        }
    }
    // The count is checked before the list is indexed; a failed comparison leaves the function.
    QCOMPARE(tabStops.size(), 2);
    QCOMPARE(tabStops[0]->objectName(), QStringLiteral("ctl1000"));
    QCOMPARE(tabStops[1]->objectName(), QStringLiteral("ctl1001"));
}

void CDialogTemplateWidgetTest::AccessibleNamesComeFromCaptionsAndGroups_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // The list's name is the text of its label "&Type:" without the ampersand and the colon.
    QTest::newRow("type") << 1000 << "Type";
    QTest::newRow("name") << 1001 << "Name";
    QTest::newRow("spawn") << 1012 << "Spawn Type";
    QTest::newRow("level") << 1002 << "Level";
    QTest::newRow("mana") << 1011 << "Mana";
    QTest::newRow("attack style") << 1050 << "Attack Style";
    QTest::newRow("armor") << 1063 << "Armor Rating";
    QTest::newRow("height") << 1043 << "Attack Height";
    QTest::newRow("melee defense") << 1044 << "Melee Defense";
    QTest::newRow("melee skill") << 1047 << "Melee Attack Skill";
    QTest::newRow("missile defense") << 1051 << "Missile Defense";
    QTest::newRow("missile uses") << 1052 << "Missile Uses Attack";
    QTest::newRow("magic defense") << 1054 << "Magic Defense";
    QTest::newRow("magic uses") << 1055 << "Magic Uses Attack";
    QTest::newRow("magic skill") << 1056 << "Magic Attack Skill";
    QTest::newRow("spell level") << 1057 << "Spell Level";
    QTest::newRow("buffs") << 1058 << "Buffs/Debuffs";
    QTest::newRow("standing rating") << 1013 << "Piercing";
    QTest::newRow("debug type") << 1027 << "Debug Type";
    // A label keeps its own text with the colon, unlike box 1013 above, whose name is plain
    // "Piercing".
    QTest::newRow("caption label") << 1020 << "Piercing:";
    QTest::newRow("prompt") << 1075 << "<fill me in>";
}

void CDialogTemplateWidgetTest::AccessibleNamesComeFromCaptionsAndGroups() {
    QFETCH(int, id);
    QFETCH(QString, name);
    // Control 1075 is the only one in the table from the choose-file template; the others are
    // looked up in the main window. A row for a third template needs this choice extended.
    CDialog dialog(id == 1075 ? 148 : 102);
    QVERIFY(dialog.Create());
    QWidget* w = dialog.GetDlgItem(id);
    QVERIFY(w != nullptr);
    QCOMPARE(w->accessibleName(), name);
}

void CDialogTemplateWidgetTest::MnemonicLabelsLeadToTheirLists_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("lists");
    // The two columns run in parallel: the first label leads to the first list, the second to the
    // second.
    QTest::newRow("main window") << 102 << QStringList{"&Type:", "&Name:"}
                                 << QStringList{"ctl1000", "ctl1001"};
    // The label follows its list in tab order, and a button follows the label.
    QTest::newRow("download") << 138 << QStringList{"&Location:"} << QStringList{"ctl1078"};
    // Empty columns are a check as well: no label in this dialog may have a buddy.
    QTest::newRow("choose file") << 148 << QStringList{} << QStringList{};
    QTest::newRow("about") << 100 << QStringList{} << QStringList{};
}

void CDialogTemplateWidgetTest::MnemonicLabelsLeadToTheirLists() {
    QFETCH(int, id);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, lists);
    CDialog dialog(id);
    QVERIFY(dialog.Create());
    QStringList withBuddy;
    QStringList buddies;
    // This search goes through all levels, so labels inside group boxes are included. The results
    // come in the order of the object tree, and the expected columns must follow it.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            withBuddy << label->text();
            buddies << label->buddy()->objectName();
            // Here only the ampersand goes: the label "&Type:" is named "Type:", while its list is
            // named "Type".
            QCOMPARE(label->accessibleName(), label->text().remove(u'&'));
        }
    }
    QCOMPARE(withBuddy, labels);
    QCOMPARE(buddies, lists);
}

void CDialogTemplateWidgetTest::IconStaticsShowTheirTemplateIcons() {
    CDialog dialog(102);
    QVERIFY(dialog.Create());
    const CDialogUnits units(dialog.font());
    // Left to right, 26 units apart, with the icon each shows until a creature is chosen.
    const struct {
        int id;
        unsigned icon;
    } row[] = {{1035, 129}, {1029, 130}, {1031, 135}, {1030, 131},
               {1034, 132}, {1032, 134}, {1033, 133}};
    for (int i = 0; i < 7; ++i) {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(row[i].id));
        QVERIFY(label != nullptr);
        QVERIFY(label->frameShape() == QFrame::Box);
        // The offset is converted as a whole instead of adding a rounded step each time, so no
        // rounding error builds up along the row. The seventh icon stands at 109 + 156 = 265
        // units.
        QCOMPARE(InWindow(label).x(), units.ToPixelsX(109 + 26 * i));
        // Room for a 32 × 32 icon inside the border.
        QVERIFY2(label->contentsRect().width() >= 30, qPrintable(Describe(label)));
        CStatic icon;
        QVERIFY(icon.Attach(label));
        const QIcon expected = CIconLoader::LoadIcon(row[i].icon);
        QVERIFY(!expected.isNull());
        // The icon is loaded a second time for the comparison, so the pixels are compared and not
        // the cache keys, which could differ for equal pictures. The fixed ratio of 1.0 gives both
        // images the same size on any screen.
        QCOMPARE(icon.GetIcon().pixmap(QSize(32, 32), 1.0).toImage(),
                 expected.pixmap(QSize(32, 32), 1.0).toImage());
        // This pixmap is never painted, so its pixels are undefined. The cache key tells whether
        // the same icon comes back without looking at them.
        const QIcon replacement(QPixmap(32, 32));
        icon.SetIcon(replacement);
        QCOMPARE(icon.GetIcon().cacheKey(), replacement.cacheKey());
    }
}

void CDialogTemplateWidgetTest::ChooseFileDialogHasItsButtonsInTabOrder() {
    CDialog dialog(148);
    QVERIFY(dialog.Create());
    QCOMPARE(dialog.GetWindowText(), std::string("<fill me in>"));
    QList<QPushButton*> buttons;
    // The buttons are collected in the order in which the window holds its children, and the
    // indices below depend on that order.
    for (QWidget* w : Widgets(dialog)) {
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            buttons.append(b);
        }
    }
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons[0]->text(), QStringLiteral("Cancel"));
    QCOMPARE(buttons[1]->text(), QStringLiteral("&fauna.csv"));
    QCOMPARE(buttons[2]->text(), QStringLiteral("&monsters.csv"));
    // With no default button, Enter does not choose a file on the user's behalf while the focus is
    // elsewhere; each button can still be reached by Tab.
    for (QPushButton* b : buttons) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
    }
    // The object name is "ctl" followed by the control's number; 2 is the number Windows gives to
    // Cancel.
    QCOMPARE(buttons[0]->objectName(), QStringLiteral("ctl2"));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

void CDialogTemplateWidgetTest::UnknownTemplateBuildsNothing() {
    // No template has this number, so creation must fail. A modal run must then return -1 at once
    // instead of waiting in an event loop for a window that never appears, and the object must
    // still answer further calls.
    CDialog dialog(4711);
    QVERIFY(!dialog.Create());
    QCOMPARE(dialog.DoModal(), -1);
    QVERIFY(Widgets(dialog).isEmpty());
    QVERIFY(!dialog.UpdateData(true));
}

// Supplies a main function with the application object that widgets need before the first of them
// is made. The generated file is included after it because the class with Q_OBJECT is declared in
// this source and not in a header.
QTEST_MAIN(CDialogTemplateWidgetTest)
#include "CDialogTemplateWidgetTest.moc"
