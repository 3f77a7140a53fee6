// Renders an SVG image to PNG files of given sizes, with QtSvg as the program draws it:
//
//   grimlore_render_icon IMAGE.svg PIXELS OUTPUT.png [PIXELS OUTPUT.png ...]
//
// Used at build time for the application icon in every size of the desktop's icon theme.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s IMAGE.svg PIXELS OUTPUT.png [PIXELS OUTPUT.png ...]\n",
                     argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read the image %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        bool isNumber = false;
        const int pixels = QByteArray(argv[i]).toInt(&isNumber);
        const QString output = QString::fromLocal8Bit(argv[i + 1]);
        if (!isNumber || pixels <= 0) {
            std::fprintf(stderr, "not a size in pixels: %s\n", argv[i]);
            return 2;
        }
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        if (!QDir().mkpath(QFileInfo(output).absolutePath()) || !image.save(output, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
