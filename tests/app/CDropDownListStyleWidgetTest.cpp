#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyleFactory>
#include <QtTest>

#include "app/CDropDownListStyle.h"
#include "app/WidgetProperties.h"

namespace {

constexpr int kItems = 40;
constexpr int kVisible = 6;

}  // namespace

class CDropDownListStyleWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // Over a style that lays a list over its box as a menu at full length (Fusion).
    void initTestCase() {
        QApplication::setStyle(
            new CDropDownListStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }

    // A dialog's drop-down list opens below its box with as many lines as the box allows;
    // any other list keeps the look of the style below.
    void dialogListsOpenBelowTheirBoxWithTheirLength_data() {
        QTest::addColumn<bool>("dialogList");
        QTest::newRow("a dialog's list") << true;
        QTest::newRow("another list") << false;
    }
    void dialogListsOpenBelowTheirBoxWithTheirLength() {
        QFETCH(bool, dialogList);
        QWidget window;
        window.setGeometry(100, 100, 300, 600);
        auto* combo = new QComboBox(&window);
        if (dialogList) {
            combo->setProperty(kDropDownListProperty, true);
        }
        combo->setGeometry(10, 10, 200, 24);
        for (int i = 0; i < kItems; ++i) {
            combo->addItem(QStringLiteral("Item %1").arg(i));
        }
        combo->setMaxVisibleItems(kVisible);
        combo->setCurrentIndex(kItems / 2);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        QWidget* list = combo->view()->window();
        QTRY_VERIFY(list->isVisible());
        const int row = combo->view()->sizeHintForRow(0);
        QVERIFY(row > 0);
        const int boxBottom = combo->mapToGlobal(combo->rect().bottomLeft()).y();
        if (dialogList) {
            QCOMPARE(list->geometry().top(), boxBottom);
            QCOMPARE(combo->view()->viewport()->height() / row, kVisible);
        } else {
            // Fusion's menu: over the box, longer than the box allows.
            QVERIFY(list->geometry().top() < boxBottom);
            QVERIFY(combo->view()->viewport()->height() / row > kVisible);
        }
        combo->hidePopup();
    }
};

QTEST_MAIN(CDropDownListStyleWidgetTest)
#include "CDropDownListStyleWidgetTest.moc"
