#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CIconLoader.h"
#include "app/CSvgIconEngine.h"

namespace {

// Any icon of the artwork: LoadIcon registers the compiled-in files.
const QString kArtwork = QStringLiteral(":/icons/icon128.svg");

QImage Rendered(const QIcon& icon, const QSize& size, qreal ratio,
                QIcon::Mode mode = QIcon::Normal) {
    // In device pixels, whatever the ratio.
    QImage image = icon.pixmap(size, ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    return image;
}

// Writes a file in `dir` that is not valid SVG and expects Qt's warning about it; its path, or
// an empty one when it could not be written.
QString BrokenSvg(const QTemporaryDir& dir) {
    const QString broken = dir.filePath(QStringLiteral("broken.svg"));
    QFile file(broken);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write("<svg this is not") < 0) {
        return {};
    }
    file.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read file")));
    return broken;
}

}  // namespace

class CSvgIconEngineWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(!CIconLoader::LoadIcon(128).isNull()); }

    void missingOrBrokenFilesGiveANullIcon() {
        QVERIFY(CSvgIconEngine::Load(QStringLiteral(":/icons/none.svg")).isNull());
        QTemporaryDir dir;
        const QString broken = BrokenSvg(dir);
        QVERIFY(!broken.isEmpty());
        QVERIFY(CSvgIconEngine::Load(broken).isNull());
    }

    // Every size is drawn from the drawing itself, not scaled from another size: each is the
    // picture the file's drawing gives at that size.
    void drawsAtTheSizeAskedFor() {
        const QIcon icon = CSvgIconEngine::Load(kArtwork);
        QSvgRenderer drawing(kArtwork);
        QVERIFY(drawing.isValid());
        for (int side : {16, 20, 32, 48}) {
            const QPixmap pixmap = icon.pixmap(QSize(side, side), 1.0);
            QCOMPARE(pixmap.size(), QSize(side, side));
            QImage direct(side, side, QImage::Format_ARGB32_Premultiplied);
            direct.fill(Qt::transparent);
            QPainter painter(&direct);
            drawing.render(&painter);
            painter.end();
            const QImage drawn = Rendered(icon, QSize(side, side), 1.0);
            QCOMPARE(drawn, direct.convertToFormat(QImage::Format_ARGB32));
        }
        QCOMPARE(icon.actualSize(QSize(24, 24)), QSize(24, 24));
        QVERIFY(icon.availableSizes().isEmpty());
    }

    // On a screen with two device pixels per pixel the icon is drawn at twice the pixels,
    // exactly as the double size is drawn.
    void staysCrispOnHighDensityScreens() {
        const QIcon icon = CSvgIconEngine::Load(kArtwork);
        const QPixmap dense = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(dense.deviceIndependentSize().toSize(), QSize(16, 16));
        QCOMPARE(Rendered(icon, QSize(16, 16), 2.0), Rendered(icon, QSize(32, 32), 1.0));
        QVERIFY(Rendered(icon, QSize(16, 16), 2.0) !=
                Rendered(icon, QSize(16, 16), 1.0).scaled(32, 32));
    }

    // Icons of one file drawn again, or from a second load, look the same; the disabled look
    // is the style's and differs from the normal one.
    void sharesTheDrawingAndStylesTheModes() {
        const QIcon first = CSvgIconEngine::Load(kArtwork);
        const QIcon second = CSvgIconEngine::Load(kArtwork);
        const QImage normal = Rendered(first, QSize(32, 32), 1.0);
        QCOMPARE(Rendered(second, QSize(32, 32), 1.0), normal);
        QCOMPARE(Rendered(QIcon(first), QSize(32, 32), 1.0), normal);
        const QImage disabled = Rendered(first, QSize(32, 32), 1.0, QIcon::Disabled);
        QVERIFY(disabled != normal);
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap styled = QApplication::style()->generatedIconPixmap(
            QIcon::Disabled, QPixmap::fromImage(normal), &option);
        QCOMPARE(disabled, styled.toImage().convertToFormat(QImage::Format_ARGB32));
    }

    // Icons loaded while their files are still being parsed in the background draw exactly
    // as an icon of a file parsed at once, in every size and look, copies included, whether
    // the background drew the size ahead or not; a missing or broken file among them still
    // gives a null icon.
    void iconsLoadedDuringABackgroundParseDrawTheSame() {
        const QString drawingPath = QStringLiteral(":/toolbar/32771.svg");
        const QString missing = QStringLiteral(":/toolbar/none.svg");
        QTemporaryDir dir;
        const QString broken = BrokenSvg(dir);
        QVERIFY(!broken.isEmpty());
        CSvgIconEngine::BeginParsing({drawingPath, missing, broken},
                                     {{drawingPath, {QSize(16, 16), QSize(32, 32)}}});
        const QIcon early = CSvgIconEngine::Load(drawingPath);
        const QIcon copy(early);
        QVERIFY(CSvgIconEngine::Load(missing).isNull());
        QVERIFY(CSvgIconEngine::Load(broken).isNull());
        QVERIFY(!early.isNull());
        QSvgRenderer drawing(drawingPath);
        QVERIFY(drawing.isValid());
        for (int side : {16, 24, 32}) {
            QImage direct(side, side, QImage::Format_ARGB32_Premultiplied);
            direct.fill(Qt::transparent);
            QPainter painter(&direct);
            drawing.render(&painter);
            painter.end();
            QCOMPARE(Rendered(copy, QSize(side, side), 1.0),
                     direct.convertToFormat(QImage::Format_ARGB32));
            QCOMPARE(Rendered(early, QSize(side, side), 1.0, QIcon::Disabled),
                     Rendered(CSvgIconEngine::Load(drawingPath), QSize(side, side), 1.0,
                              QIcon::Disabled));
        }
    }
};

QTEST_MAIN(CSvgIconEngineWidgetTest)
#include "CSvgIconEngineWidgetTest.moc"
