// The About box on the offscreen platform. This program carries the program's version
// information, so the box reads it from its own executable as the program does.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <string>

#include "BuildConfig.h"
#include "about/CAboutDlg.h"
#include "app/CTextCodec.h"
#include "platform/CMessageBoxService.h"
#include "tests/support/CRecordingShellOpener.h"
#include "tests/support/RunModal.h"

namespace {

// Neighbouring string literals are joined at compile time, so each macro must expand to a literal.
// The tests compare these strings whole with the labels' texts and with what the links hand over,
// so a difference of one slash fails them.
const std::string kWebPage = "http://" GRIMLORE_MAKER_HOST "/grimlore";
const std::string kMail = "mailto:" GRIMLORE_MAKER_EMAIL;
const std::string kPartner = "http://" GRIMLORE_PARTNER_SITE_HOST;

// Takes null as well, since qobject_cast passes it through: a missing control, or one that is no
// label, yields the marker text and fails as a readable text comparison instead of crashing the
// run.
QString Shown(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

}  // namespace

// Each test builds its own dialog and does its checks in the function given to RunModal, while the
// box is open. A failed QVERIFY or QCOMPARE there returns from that function only, so whatever
// follows RunModal in the test still runs. The tests that leave the box open pass false as last
// argument; everyWayOutClosesTheBox, whose steps close it, leaves that argument out.
class CAboutDlgWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void opensWithItsTextsAndIcons() {
        CAboutDlg dlg;
        // Construction alone must not fill the licensing text. showsTheLicensingText finds the
        // member filled once the box is open, so the text comes with the opening.
        QVERIFY(dlg.m_licensingText.empty());
        RunModal(
            dlg,
            [&] {
                QCOMPARE(dlg.windowTitle(), QStringLiteral("About Ambervale Monster Guide"));
                QCOMPARE(Shown(dlg.GetDlgItem(1068)), QStringLiteral("Ambervale Monster Guide"));
                QCOMPARE(Shown(dlg.GetDlgItem(1069)), QStringLiteral("Version 2.2"));
                const QString copyright = Shown(dlg.GetDlgItem(1067));
                // Only the year and the maker's name are required, so the rest of the notice may
                // be reworded without touching this test.
                QVERIFY2(copyright.contains(u"2001") && copyright.contains(u"Tallowick"),
                         qPrintable(copyright));
                QCOMPARE(Shown(dlg.GetDlgItem(1071)), QString::fromStdString(kWebPage));
                QCOMPARE(Shown(dlg.GetDlgItem(1070)), QString::fromStdString(kMail));
                QCOMPARE(Shown(dlg.GetDlgItem(1072)), QString::fromStdString(kPartner));
                QCOMPARE(dlg.m_versionLabel.GetText(), std::string("Version 2.2"));

                QStringList fixed;
                int icons = 0;
                for (QLabel* label : dlg.findChildren<QLabel*>()) {
                    // An unnamed label with a text counts as fixed text. A label that shows a
                    // pixmap has no text, so the images stay out of this list and are counted
                    // below.
                    if (label->objectName().isEmpty() && !label->text().isEmpty()) {
                        fixed << label->text();
                    }
                    if (!label->pixmap().isNull()) {
                        ++icons;
                    }
                }
                // Sorting frees the check from the order in which the labels were created; the
                // expected list must therefore be kept in sorted order too.
                fixed.sort();
                QCOMPARE(fixed, (QStringList{"A Tallowick Production",
                                             "In association with Thornwick", "Licensing:"}));
                QCOMPARE(icons, 3);  // the program's, the maker's and the partner's

                auto* ok = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK));
                QVERIFY(ok != nullptr);
                QCOMPARE(ok->text(), QStringLiteral("OK"));
                // The Tab order test starts from this focus, and Enter in everyWayOutClosesTheBox
                // goes to whichever control holds it.
                QCOMPARE(dlg.focusWidget(), ok);
            },
            false);
    }

    // The licensing text: read-only, lines separated by "\r\n", of the length the box is
    // made for.
    void showsTheLicensingText() {
        CAboutDlg dlg;
        RunModal(
            dlg,
            [&] {
                auto* box = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(1012));
                QVERIFY(box != nullptr);
                QVERIFY(box->isReadOnly());
                QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                const std::string text = dlg.GetDlgItemText(1012);
                QCOMPARE(text, dlg.m_licensingText);
                // The bounds leave room for small edits of the wording, while a missing or badly
                // cut text still fails.
                QVERIFY2(text.size() > 3800 && text.size() < 4500,
                         qPrintable(QString::number(text.size())));
                // Counting starts at 1 because the last line has no line feed after it: "a\r\nb"
                // holds one line feed and two lines.
                size_t lines = 1;
                for (size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '\n') {
                        QVERIFY2(i > 0 && text[i - 1] == '\r', "a line feed without its return");
                        ++lines;
                    } else if (text[i] == '\r') {
                        // The other half of the pairing: the branch above rejects a line feed
                        // without its return, this one a return without its line feed. The bound
                        // is tested first, so a return as the very last character fails instead of
                        // reading past the text.
                        QVERIFY(i + 1 < text.size() && text[i + 1] == '\n');
                    }
                }
                QVERIFY2(lines >= 75 && lines <= 95, qPrintable(QString::number(lines)));
                // The box gives its lines back separated by a single line feed, whatever was put
                // in, so 80 lines must show 79 of them.
                QCOMPARE(box->toPlainText().count(u'\n'), qsizetype(lines - 1));
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A);  // typing changes nothing
                QCOMPARE(dlg.GetDlgItemText(1012), text);

                // Nor can a screen reader change it; it reads it whole, line by line.
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
                QVERIFY(iface->state().readOnly);
                QVERIFY(!iface->state().editable);
                QVERIFY(iface->state().multiLine);
                QVERIFY(iface->editableTextInterface() == nullptr);
                // A second way to write, apart from the editable interface that is absent above:
                // assistive tools may also set the value directly, and that must leave the text
                // alone too.
                iface->setText(QAccessible::Value, QStringLiteral("777"));
                QCOMPARE(dlg.GetDlgItemText(1012), text);
                QAccessibleTextInterface* read = iface->textInterface();
                QVERIFY(read != nullptr);
                QCOMPARE(read->text(0, read->characterCount()), box->toPlainText());
                // Both are filled by textAtOffset. Starting at -1, a start of 0 afterwards shows
                // that the call really reported a line.
                int start = -1;
                int end = -1;
                const QString firstLine =
                    read->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
                QCOMPARE(start, 0);
                // Both sides are trimmed because the text of a line boundary may or may not
                // include the line's end.
                QCOMPARE(firstLine.trimmed(), box->toPlainText().section(u'\n', 0, 0).trimmed());
                QVERIFY(read->characterRect(0).isValid());
                QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Licensing"));
            },
            false);
    }

    // Each link hands exactly its text to the URL opener, and the box stays open.
    void linksOpenTheirOwnText_data() {
        // The column names and types must match the QFETCH calls of linksOpenTheirOwnText, which
        // runs once for each row with a fresh dialog and recorder.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("target");
        QTest::newRow("maker's web page") << 1071 << QString::fromStdString(kWebPage);
        QTest::newRow("e-mail") << 1070 << QString::fromStdString(kMail);
        QTest::newRow("partner web site") << 1072 << QString::fromStdString(kPartner);
    }

    void linksOpenTheirOwnText() {
        QFETCH(int, id);
        QFETCH(QString, target);
        // Declared before the dialog, so it is destroyed after it and is there for as long as a
        // link can be clicked. It gathers in m_opened what the links hand over.
        CRecordingShellOpener opener;
        CAboutDlg dlg;
        RunModal(
            dlg,
            [&] {
                auto* link = qobject_cast<QLabel*>(dlg.GetDlgItem(id));
                QVERIFY(link != nullptr);
                QVERIFY(link->font().underline());
                // This presumes a light window background; on a dark one the label may paint
                // another shade of blue.
                QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
                QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
                QTest::mouseClick(link, Qt::LeftButton);
                // Comparing the whole list, not just its last entry, also catches a click that
                // opens the target twice.
                QCOMPARE(opener.m_opened, std::vector<std::string>{target.toStdString()});
                QVERIFY(dlg.isVisible());
                // The fixed labels and the version labels open nothing.
                QTest::mouseClick(dlg.GetDlgItem(1068), Qt::LeftButton);
                QTest::mouseClick(dlg.GetDlgItem(1067), Qt::LeftButton);
                // Still the one entry from the link, so neither of the two clicks above added
                // anything.
                QCOMPARE(opener.m_opened.size(), size_t{1});
            },
            false);
    }

    // From OK, Tab reaches the three links in their order, then the licensing text; Enter or
    // Space on a link opens it and leaves the box open.
    void linksAreReachedWithTabAndOpenWithEnterOrSpace() {
        CRecordingShellOpener opener;
        CAboutDlg dlg;
        RunModal(
            dlg,
            [&] {
                QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDOK));
                // The order ends with OK, so the loop also proves that Tab wraps round, and it
                // leaves the focus where the next part needs it.
                const int order[] = {1071, 1070, 1072, 1012, IDOK};
                for (const int id : order) {
                    // The focused widget is asked for anew at each step, because the key must go
                    // to the control that the previous Tab reached.
                    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                    QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(id));
                }
                // From OK again, each Tab moves to the next link and one key opens it: Return on
                // 1071, Space on 1070, Enter on 1072. The recorded list must show the three
                // targets in that order, once each.
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Space);
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                // The keypad's Enter has a key code of its own, so a link that handled only
                // Key_Return would fail here.
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
                QCOMPARE(opener.m_opened, (std::vector<std::string>{kWebPage, kMail, kPartner}));
                QVERIFY(dlg.isVisible());
                // A label that is no link takes no focus and opens nothing.
                QCOMPARE(dlg.GetDlgItem(1068)->focusPolicy(), Qt::NoFocus);
            },
            false);
    }

    // The link that Tab has reached shows the focus: it is drawn otherwise than without it,
    // and as before once Tab moves on.
    void theFocusedLinkShowsItsFocus() {
        CAboutDlg dlg;
        RunModal(
            dlg,
            [&] {
                QWidget* link = dlg.GetDlgItem(1071);
                // Taken while OK still has the focus, as the picture to compare with.
                const QImage unfocused = link->grab().toImage();
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                QCOMPARE(dlg.focusWidget(), link);
                QVERIFY(link->grab().toImage() != unfocused);
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                // Pixel for pixel the same as at the start: losing the focus must leave no trace
                // of the frame and no change of colour, font or size.
                QCOMPARE(link->grab().toImage(), unfocused);
            },
            false);
    }

    // A screen reader meets each link as a link with its text, which its press action opens,
    // and each image by what it shows.
    void aScreenReaderMeetsLinksAndImagesByWhatTheyAre() {
        CRecordingShellOpener opener;
        CAboutDlg dlg;
        RunModal(
            dlg,
            [&] {
                const struct {
                    int id;
                    std::string target;
                } links[] = {{1071, kWebPage}, {1070, kMail}, {1072, kPartner}};
                for (const auto& link : links) {
                    QAccessibleInterface* iface =
                        QAccessible::queryAccessibleInterface(dlg.GetDlgItem(link.id));
                    QVERIFY(iface != nullptr);
                    QCOMPARE(iface->role(), QAccessible::Link);
                    QCOMPARE(iface->text(QAccessible::Name), QString::fromStdString(link.target));
                    QVERIFY(iface->state().focusable);
                    QVERIFY(iface->state().linked);
                    QAccessibleActionInterface* actions = iface->actionInterface();
                    QVERIFY(actions != nullptr);
                    QVERIFY(
                        actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
                    actions->doAction(QAccessibleActionInterface::pressAction());
                    // Looks at the latest entry only; the count after the loop makes sure that
                    // each press opened its target just once.
                    QCOMPARE(opener.m_opened.back(), link.target);
                }
                QCOMPARE(opener.m_opened.size(), size_t{3});
                // The version labels are plain text.
                QCOMPARE(QAccessible::queryAccessibleInterface(dlg.GetDlgItem(1069))->role(),
                         QAccessible::StaticText);

                QStringList images;
                // Image labels are recognised by their pixmap, and the name read for each comes
                // from the accessible interface, as they show no text of their own.
                for (QLabel* label : dlg.findChildren<QLabel*>()) {
                    if (!label->pixmap().isNull()) {
                        images << QAccessible::queryAccessibleInterface(label)->text(
                            QAccessible::Name);
                    }
                }
                images.sort();
                QCOMPARE(images, (QStringList{"Ambervale Monster Guide icon",
                                              "Tallowick emblem, a row of golden coins",
                                              "Thornwick emblem, a round blue seal"}));
            },
            false);
    }

    // Each row names a way of closing and the result it must give. Enter counts as OK even from
    // the licensing text, so the read-only box must not keep the key for itself; Esc and the close
    // box both count as cancelling.
    void everyWayOutClosesTheBox_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "ok" << IDOK;
        QTest::newRow("Enter") << "enter" << IDOK;
        QTest::newRow("Enter in the licensing text") << "enter in text" << IDOK;
        QTest::newRow("Esc") << "escape" << IDCANCEL;
        QTest::newRow("close box") << "close" << IDCANCEL;
    }

    void everyWayOutClosesTheBox() {
        QFETCH(QString, how);
        QFETCH(int, result);
        CAboutDlg dlg;
        // RunModal hands back the dialog's result after the step below has closed the box, and
        // that is compared with the row's.
        QCOMPARE(RunModal(dlg,
                          [&] {
                              if (how == "ok") {
                                  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
                              } else if (how == "enter") {
                                  QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
                              } else if (how == "enter in text") {
                                  // The focus is moved first, so the key arrives as it would for a
                                  // user who is reading the text.
                                  dlg.GetDlgItem(1012)->setFocus();
                                  QTest::keyClick(dlg.GetDlgItem(1012), Qt::Key_Return);
                              } else if (how == "escape") {
                                  QTest::keyClick(&dlg, Qt::Key_Escape);
                              } else {
                                  // Any name not matched above ends here, so a mistyped row would
                                  // quietly test the close box; a new way out needs its own
                                  // branch.
                                  dlg.close();
                              }
                          }),
                 result);
    }
};

// Supplies main with an application object, which widgets need before they can be created. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(CAboutDlgWidgetTest)
#include "CAboutDlgWidgetTest.moc"
