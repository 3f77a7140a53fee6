/*
 * Opens the file-choosing dialog modally and drives it with simulated mouse and key events, then
 * checks the result of DoModal together with m_choice. Each test fills the dialog's public members
 * first and passes RunWith a lambda that acts on the open dialog and ends it by a button, a key or
 * the close box. The checks inside the lambda look at the open dialog, those after RunWith at what
 * it left behind. Two tests open one dialog object repeatedly, because a new opening must not keep
 * the choice or the texts of the one before.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "data/ui/CChooseFileDlg.h"
#include "platform/CMessageBoxService.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/RunModal.h"

namespace {

constexpr int kCancelId = 2;

}  // namespace

class CChooseFileDlgWidgetTest : public QObject {
    Q_OBJECT

  private:
    // Qt Test calls all slots on one object, so the test functions share this folder.
    CRegistryTestFolder m_registry;

    // Runs the dialog modally and does `whileOpen` once it is up; gives DoModal's result.
    static int RunWith(CChooseFileDlg& dlg, const std::function<void()>& whileOpen) {
        return RunModal(dlg, whileOpen);
    }

    // Gives null both when the dialog has no widget with this id and when the widget is not a
    // button.
    static QAbstractButton* Button(CChooseFileDlg& dlg, int id) {
        return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
    }

  private slots:
    void eachFileButtonGivesItsChoiceAndOk_data() {
        // QFETCH finds a column by this name and needs the same type, so both have to change
        // together with the test function below.
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<int>("choice");
        // The choice is 1 for fauna.csv and 0 for monsters.csv; -1, checked in the other tests,
        // stands for no file.
        QTest::newRow("fauna.csv clicked") << CChooseFileDlg::kFaunaButtonId << false << 1;
        QTest::newRow("monsters.csv clicked") << CChooseFileDlg::kMonstersButtonId << false << 0;
        QTest::newRow("fauna.csv by Alt+F") << CChooseFileDlg::kFaunaButtonId << true << 1;
        QTest::newRow("monsters.csv by Alt+M") << CChooseFileDlg::kMonstersButtonId << true << 0;
    }

    void eachFileButtonGivesItsChoiceAndOk() {
        QFETCH(int, buttonId);
        QFETCH(bool, byKeyboard);
        QFETCH(int, choice);
        CChooseFileDlg dlg;
        dlg.m_caption = "Revert Dataset";
        dlg.m_prompt = "Choose the file you wish to revert to last dataset:";
        const int result = RunWith(dlg, [&] {
            QAbstractButton* button = Button(dlg, buttonId);
            // A failed check in here returns from the lambda only, and the test goes on after
            // RunWith.
            QVERIFY(button != nullptr);
            if (byKeyboard) {
                const Qt::Key key =
                    buttonId == CChooseFileDlg::kFaunaButtonId ? Qt::Key_F : Qt::Key_M;
                QTest::keyClick(&dlg, key, Qt::AltModifier);
                QTRY_VERIFY(!dlg.isVisible());  // a mnemonic clicks its button a moment later
            } else {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        QCOMPARE(result, IDOK);
        QCOMPARE(dlg.m_choice, choice);
        // The OK step read the prompt back unchanged.
        QCOMPARE(dlg.m_prompt, std::string("Choose the file you wish to revert to last dataset:"));
    }

    // Every way out but the two file buttons cancels, with no file chosen, also after an
    // earlier opening chose one.
    void everyOtherWayOutCancels_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel clicked") << "cancel";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("Enter on the focused Cancel") << "enter";
    }

    void everyOtherWayOutCancels() {
        QFETCH(QString, how);
        CChooseFileDlg dlg;
        dlg.m_caption = "Original Dataset";
        // The first opening leaves 1 in m_choice. Without it, the -1 expected at the end could
        // simply be the value the dialog was made with.
        QCOMPARE(RunWith(dlg,
                         [&] {
                             QTest::mouseClick(Button(dlg, CChooseFileDlg::kFaunaButtonId),
                                               Qt::LeftButton);
                         }),
                 IDOK);
        QCOMPARE(dlg.m_choice, 1);

        const int result = RunWith(dlg, [&] {
            if (how == "cancel") {
                QTest::mouseClick(Button(dlg, kCancelId), Qt::LeftButton);
            } else if (how == "escape") {
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else if (how == "close") {
                dlg.close();
            } else {
                // The key goes to whichever widget has the focus, not to the dialog, so this row
                // also relies on Cancel having it at the start.
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
            }
        });
        QCOMPARE(result, IDCANCEL);
        QCOMPARE(dlg.m_choice, -1);
    }

    // The caption and the prompt come from the members at every opening, and the focus starts
    // on "Cancel".
    void captionPromptAndFocusOnEveryOpening() {
        CChooseFileDlg dlg;
        struct Opening {
            const char* caption;
            const char* prompt;
        };
        // The last caption is split in two literals because a hex escape takes in every hex digit
        // that follows: "\xab1" would be read as a single escape too large for a char. Its bytes
        // above 0x7f must come back from the widgets unchanged.
        for (const Opening& opening :
             {Opening{"Original Dataset",
                      "Choose the file you wish to revert to original dataset:"},
              Opening{"Revert Dataset", "Choose the file you wish to revert to last dataset:"},
              Opening{"Caf\xe9 \xab"
                      "1\xbb",
                      "Windows-1252 bytes: \xe9\xe8"}}) {
            dlg.m_caption = opening.caption;
            dlg.m_prompt = opening.prompt;
            RunWith(dlg, [&] {
                // Reads the text from the open window, so a caption left over from the previous
                // round would show up here.
                QCOMPARE(dlg.GetWindowText(), std::string(opening.caption));
                QCOMPARE(dlg.GetDlgItemText(CChooseFileDlg::kPromptId),
                         std::string(opening.prompt));
                QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(kCancelId));
                auto* prompt = qobject_cast<QLabel*>(dlg.GetDlgItem(CChooseFileDlg::kPromptId));
                QVERIFY(prompt != nullptr && prompt->isVisible());
                QTest::keyClick(&dlg, Qt::Key_Escape);
            });
            QCOMPARE(dlg.m_choice, -1);
        }
    }
};

QTEST_MAIN(CChooseFileDlgWidgetTest)
#include "CChooseFileDlgWidgetTest.moc"
