// A read-only box shows a text that does not fit it as tooltip and accessible description:
// measured against the room inside its frame and margins with its own font, and kept up to date
// as its text, font and size change.
#include <QAccessible>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/CClippedTextTip.h"

namespace {

const QString kLong = QStringLiteral("Hex of Frailty, Blessing of Bark");

// A box as the dialog builder makes a value box, shown, `width` pixels wide.
std::unique_ptr<QLineEdit> ValueBox(int width, const QString& text) {
    auto box = std::make_unique<QLineEdit>();
    box->setReadOnly(true);
    box->setTextMargins(0, 0, 0, 0);
    box->setText(text);
    box->resize(width, box->sizeHint().height());
    box->show();
    CClippedTextTip::Install(box.get());
    return box;
}

int TextWidth(const QLineEdit& box, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(box.font()).horizontalAdvance(text)));
}

// The tooltip and the description, which are always the same.
QString Tip(QLineEdit& box) {
    const QString description =
        QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Description);
    return box.toolTip() == description ? box.toolTip() : QStringLiteral("<differ>");
}

}  // namespace

class CClippedTextTipWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void tipIsTheWholeTextWhileItDoesNotFit() {
        auto box = ValueBox(400, kLong);
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(Tip(*box), QString());
        // As wide as the text: the frame and the margins leave it too little room.
        box->resize(TextWidth(*box, kLong) + 1, box->height());
        QVERIFY(CClippedTextTip::IsClipped(*box));
        QCOMPARE(Tip(*box), kLong);
        // A new text that fits takes the tip away; a longer one brings its own.
        box->setText(QStringLiteral("7"));
        QCOMPARE(Tip(*box), QString());
        box->setText(kLong + QStringLiteral(", Curse of Rot"));
        QCOMPARE(Tip(*box), kLong + QStringLiteral(", Curse of Rot"));
        box->clear();
        QCOMPARE(Tip(*box), QString());
    }

    void fontAndSizeChangesMeasureAgain() {
        auto box = ValueBox(400, kLong);
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(Tip(*box), QString());
        const int roomy = TextWidth(*box, kLong) + 40;
        box->resize(roomy, box->height());
        QCOMPARE(Tip(*box), QString());
        QFont larger = box->font();
        larger.setPointSizeF(larger.pointSizeF() * 3);
        box->setFont(larger);
        QCOMPARE(Tip(*box), kLong);
        box->resize(TextWidth(*box, kLong) + 40, box->height());
        QCOMPARE(Tip(*box), QString());
        box->resize(roomy / 4, box->height());
        QCOMPARE(Tip(*box), kLong);
    }
};

QTEST_MAIN(CClippedTextTipWidgetTest)
#include "CClippedTextTipWidgetTest.moc"
