#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "app/CDeferredIconStyle.h"

namespace {

constexpr int kIconSide = 16;
const QString kBaseStyle = QStringLiteral("Fusion");

QImage Drawn(const QIcon& icon) {
    return icon.pixmap(QSize(kIconSide, kIconSide))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class CDeferredIconStyleWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // The deferred icons, in either direction, and every other icon look as the base style
    // draws them; the palette is the base style's.
    void looksLikeTheBaseStyle() {
        CDeferredIconStyle style;
        style.setBaseStyle(QStyleFactory::create(kBaseStyle));
        const std::unique_ptr<QStyle> base(QStyleFactory::create(kBaseStyle));
        QVERIFY(base != nullptr);
        QCOMPARE(style.standardPalette(), base->standardPalette());
        for (const QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton,
              QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                QStyleOption option;
                option.direction = direction;
                const QIcon icon = style.standardIcon(which, &option);
                QVERIFY(!icon.isNull());
                QCOMPARE(Drawn(icon), Drawn(base->standardIcon(which, &option)));
            }
            QCOMPARE(Drawn(style.standardIcon(which)), Drawn(base->standardIcon(which)));
        }
        // The two directions of the horizontal button differ, so the direction is kept.
        QStyleOption leftToRight;
        QStyleOption rightToLeft;
        rightToLeft.direction = Qt::RightToLeft;
        QVERIFY(
            Drawn(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight)) !=
            Drawn(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)));
    }

    // An icon made before its style is gone stays usable and draws nothing.
    void outlivesItsStyle() {
        QIcon icon;
        {
            CDeferredIconStyle style;
            style.setBaseStyle(QStyleFactory::create(kBaseStyle));
            icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        }
        QVERIFY(icon.isNull());
        QVERIFY(icon.pixmap(QSize(kIconSide, kIconSide)).isNull());
    }
};

QTEST_MAIN(CDeferredIconStyleWidgetTest)
#include "CDeferredIconStyleWidgetTest.moc"
