#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyleFactory>
#include <QtTest>

#include "app/CDropDownListStyle.h"

class CDropDownListStyleWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    // A drop-down list opens below its box with as many lines as the box allows, even where the
    // application's style would lay it over the box as a menu at full length (Fusion).
    void listsOpenBelowTheirBoxWithTheirLength() {
        constexpr int kItems = 40;
        constexpr int kVisible = 6;
        QWidget window;
        window.setGeometry(100, 100, 300, 600);
        auto* combo = new QComboBox(&window);
        combo->setStyle(CDropDownListStyle::Shared());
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
        QCOMPARE(list->geometry().top(), combo->mapToGlobal(combo->rect().bottomLeft()).y());
        const int row = combo->view()->sizeHintForRow(0);
        QVERIFY(row > 0);
        QCOMPARE(combo->view()->viewport()->height() / row, kVisible);
        combo->hidePopup();
    }

    // The shared style lives as long as the application and is the same for every list.
    void isSharedAndOwnedByTheApplication() {
        QStyle* style = CDropDownListStyle::Shared();
        QVERIFY(style != nullptr);
        QCOMPARE(CDropDownListStyle::Shared(), style);
        QCOMPARE(style->parent(), QCoreApplication::instance());
    }
};

QTEST_MAIN(CDropDownListStyleWidgetTest)
#include "CDropDownListStyleWidgetTest.moc"
