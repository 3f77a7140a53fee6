// The main window as it shows over odd data: where it opens, the frames of its group boxes and
// the open lists of the Type and Name boxes.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/CDialogUnits.h"
#include "app/CWinApp.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

namespace {

const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/review-odd/");

// The top edge of the frame that `group` draws, in its window's coordinates: the first row that
// differs from the top row, looked for near its right edge, where no title reaches; -1 when
// there is none.
int FrameTop(QGroupBox& group) {
    const QImage image = group.grab().toImage();
    const int x = image.width() - 4;
    const QRgb background = image.pixel(x, 0);
    for (int y = 1; y < image.height(); ++y) {
        if (image.pixel(x, y) != background) {
            return group.y() + y;
        }
    }
    return -1;
}

}  // namespace

class CGrimloreDlgLayoutWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CGrimloreDlg> m_dlg;

    void OpenWindow(bool debug) {
        m_dlg = std::make_unique<CGrimloreDlg>(debug ? TRUE : FALSE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_testData.Prepare(kFixture, {"fauna.csv", "monsters.csv"}));
        // The program's lists, as it styles them.
        QApplication::setStyle(CWinApp::NewStyle());
    }
    void cleanup() {
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
    }

    void windowOpensCentredOnTheScreen_data() {
        QTest::addColumn<bool>("debug");
        QTest::newRow("normal") << false;
        QTest::newRow("debug") << true;
    }
    void windowOpensCentredOnTheScreen() {
        QFETCH(bool, debug);
        OpenWindow(debug);
        // Shortening the window for the hidden debug boxes does not pin it to the corner.
        const QRect screen = m_dlg->screen()->availableGeometry();
        const QRect window = m_dlg->frameGeometry();
        QVERIFY2(qAbs(window.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("window at x %1").arg(window.x())));
        QVERIFY2(qAbs(window.center().y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("window at y %1").arg(window.y())));
    }

    void untitledGroupFrameLinesUpWithItsNeighbours() {
        OpenWindow(false);
        const CDialogUnits units(m_dlg->font());
        QGroupBox* untitled = nullptr;
        QList<QGroupBox*> topRow;
        for (QGroupBox* group : m_dlg->findChildren<QGroupBox*>()) {
            if (group->y() == units.ToPixelsY(7)) {
                topRow.append(group);
                if (group->title().trimmed().isEmpty()) {
                    untitled = group;
                }
            }
        }
        QCOMPARE(topRow.size(), 3);
        QVERIFY(untitled != nullptr);
        QCOMPARE(untitled->x(), units.ToPixelsX(302));
        // A frame is found, below the box's top edge: two boxes without one cannot pass.
        const int frameTop = FrameTop(*untitled);
        QVERIFY2(frameTop > untitled->y(), qPrintable(QString::number(frameTop)));
        for (QGroupBox* group : topRow) {
            QVERIFY2(FrameTop(*group) == frameTop, qPrintable(group->title()));
        }
        // Untitled on screen, it still tells a screen reader what it holds.
        QCOMPARE(untitled->accessibleName(), QStringLiteral("Run, Damage and Armor Ratings"));
    }

    void openListDropsBelowItsBoxWithinTheTemplateHeight() {
        OpenWindow(false);
        auto* names = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(1001));
        auto* types = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(1000));
        QVERIFY(names != nullptr && types != nullptr);
        const int horde = types->findText(QStringLiteral("Horde"));
        QVERIFY(horde >= 0);
        types->setCurrentIndex(horde);
        emit types->activated(horde);
        QCOMPARE(names->count(), 40);

        const CDialogUnits units(m_dlg->font());
        const int listRoom = units.ToPixelsY(32 + 186) - units.ToPixelsY(32 + 12);
        names->showPopup();
        QWidget* popup = names->view()->window();
        QVERIFY(popup->isVisible());
        const int boxBottom = names->mapToGlobal(QPoint(0, names->height())).y();
        QVERIFY2(popup->geometry().top() >= boxBottom - 1,
                 qPrintable(QStringLiteral("list at %1, box ends at %2")
                                .arg(popup->geometry().top())
                                .arg(boxBottom)));
        QVERIFY2(popup->height() <= listRoom + 4, qPrintable(QString::number(popup->height())));
        // The rest of the 40 names scroll.
        const QModelIndex last =
            names->view()->indexAt(QPoint(1, names->view()->viewport()->height() - 1));
        QVERIFY(last.isValid());
        QVERIFY(last.row() < names->count() - 1);
        names->hidePopup();
    }
};

QTEST_MAIN(CGrimloreDlgLayoutWidgetTest)
#include "CGrimloreDlgLayoutWidgetTest.moc"
