#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <string>

#include "report/CPrintModule.h"
#include "report/PrintText.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

// The print dialog on screen, if one is.
QDialog* ShownPrintDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QPrintDialog") && widget->isVisible()) {
            return static_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

}  // namespace

// This test's program stands in a folder of its own, without the print module beside it.
class CPrintModuleWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // The module built beside the program asks for a printer; cancelled, it prints nothing.
    void theProgramsModuleAsksForAPrinter() {
        const CPrintModule module(std::string(GRIMLORE_BINARY_DIR) + "/");
        QVERIFY2(module.Entry() != nullptr, module.Error().c_str());
        bool asked = false;
        QTimer::singleShot(0, [&] {
            if (QDialog* dialog = ShownPrintDialog()) {
                asked = true;
                dialog->reject();
            }
        });
        module.Entry()(QStringLiteral("Beast, Gribble\n"), "Courier", 12);
        QVERIFY(asked);
    }

    // A folder without the module, a file of that name that is no library, and a library
    // without the entry point: no entry, and a reason that names what is wrong.
    void aMissingOrForeignModuleGivesNoEntryAndTheReason() {
        const CTemporaryFolder missing;
        const CPrintModule none(missing.Path());
        QVERIFY(none.Entry() == nullptr);
        QVERIFY2(none.Error().find(kPrintModuleFile) != std::string::npos, none.Error().c_str());

        const CTemporaryFolder text;
        text.MakeFolder("plugins");
        text.Write(kPrintModuleFile, "not a library\n");
        const CPrintModule notALibrary(text.Path());
        QVERIFY(notALibrary.Entry() == nullptr);
        QVERIFY(!notALibrary.Error().empty());

        // Qt's core library, under the module's name.
        Dl_info qtCore{};
        QVERIFY(::dladdr(reinterpret_cast<void*>(&qVersion), &qtCore) != 0);
        const CTemporaryFolder foreign;
        foreign.MakeFolder("plugins");
        QVERIFY(QFile::copy(QString::fromLocal8Bit(qtCore.dli_fname),
                            QString::fromStdString(foreign.Path() + kPrintModuleFile)));
        const CPrintModule withoutEntry(foreign.Path());
        QVERIFY(withoutEntry.Entry() == nullptr);
        QVERIFY2(withoutEntry.Error().find(kPrintModuleEntryName) != std::string::npos,
                 withoutEntry.Error().c_str());
    }

    // Without its module the program says that it cannot print, and why, and goes on.
    void printingWithoutTheModuleSaysSoAndPrintsNothing() {
        CScriptedMessageBox box;
        const char text[] = "Beast, Gribble\n";
        PrintText(text, sizeof text - 1, "Courier", 12);
        QCOMPARE(box.m_shown.size(), size_t{1});
        QVERIFY(box.m_shown[0].first.rfind(
                    "Printing is not available: the print support of the program could not "
                    "be loaded.\n\n",
                    0) == 0);
        QVERIFY2(box.m_shown[0].first.find(kPrintModuleFile) != std::string::npos,
                 box.m_shown[0].first.c_str());
        QCOMPARE(box.m_shown[0].second, MB_OK);
        QVERIFY(ShownPrintDialog() == nullptr);
    }
};

QTEST_MAIN(CPrintModuleWidgetTest)
#include "CPrintModuleWidgetTest.moc"
