/*
 * Checks that the icons and tool-bar images really draw something, by rendering each one and
 * looking for a pixel that isn't fully transparent.
 */
#include <QIcon>
#include <QImage>
#include <QtTest>

#include "app/CIconLoader.h"
#include "app/ToolBarResource.h"

namespace {

// True when the icon draws something at `size`: not null and not fully transparent.
bool DrawsSomething(const QIcon& icon, int size) {
    // The loops use the image's own size, because pixmap() may return a smaller one than asked
    // for.
    const QImage image = icon.pixmap(size, size).toImage();
    if (image.isNull()) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class ArtworkWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void everyIconDraws() {
        // The range takes in the sheet's damage-type icons, 129 to 135, and 136 for its empty row.
        for (int id = 128; id <= 136; ++id) {
            QVERIFY2(DrawsSomething(LoadIcon(id), 32), qPrintable(QString::number(id)));
            QVERIFY2(DrawsSomething(LoadIcon(id), 16), qPrintable(QString::number(id)));
        }
        QVERIFY(LoadIcon(999).isNull());
    }

    void everyToolBarButtonHasItsImage() {
        const ToolBarResource* toolBar = FindToolBarResource(145);
        QVERIFY(toolBar != nullptr);
        int buttons = 0;
        for (UINT id : toolBar->items) {
            if (id != 0) {
                ++buttons;
                QVERIFY2(DrawsSomething(CIconLoader::LoadToolBarImage(id), 32),
                         qPrintable(QString::number(id)));
            }
        }
        // Without the count, a shortened item list would still pass.
        QCOMPARE(buttons, 10);
    }
};

QTEST_MAIN(ArtworkWidgetTest)
#include "ArtworkWidgetTest.moc"
