/*
 * Draws SVG files as icons through two caches: parsed renderers by path, and finished pixmaps by
 * path, size and mode. Load() finds or parses the renderer and gives it to a new engine. paint()
 * converts its rectangle to device pixels and calls pixmap(), which fits the picture to that size
 * and draws it only when the cache has no copy.
 */
#include "app/CSvgIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// The parsed files, shared by every icon drawn from them.
QHash<QString, std::shared_ptr<QSvgRenderer>>& Renderers() {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    return renderers;
}

}  // namespace

QIcon CSvgIconEngine::Load(const QString& path) {
    auto& renderers = Renderers();
    auto it = renderers.find(path);
    if (it == renderers.end()) {
        std::shared_ptr<QSvgRenderer> renderer;
        if (QFile::exists(path)) {
            renderer = std::make_shared<QSvgRenderer>(path);
            if (!renderer->isValid()) {
                renderer.reset();
            }
        }
        // A missing or invalid file is stored as a null renderer, so later calls give a null icon
        // without looking at the disk again.
        it = renderers.insert(path, std::move(renderer));
    }
    return *it ? QIcon(new CSvgIconEngine(path, *it)) : QIcon();
}

CSvgIconEngine::CSvgIconEngine(QString path, std::shared_ptr<QSvgRenderer> renderer)
    : m_path(std::move(path)), m_renderer(std::move(renderer)) {}

QSize CSvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // The file's proportions are kept: a 24 × 12 picture asked for at 32 × 32 becomes 32 × 16.
    QSize actual = m_renderer->defaultSize();
    if (!actual.isNull()) {
        actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
}

QPixmap CSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QSize actual = actualSize(size, mode, state);
    if (actual.isEmpty()) {
        return QPixmap();
    }
    // The state is left out of the key because it has no effect on the drawing.
    const QString key = QStringLiteral("grimlore-svg:%1:%2x%3:%4")
                            .arg(m_path)
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(static_cast<int>(mode));
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn)) {
        return drawn;
    }
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_renderer->render(&painter);
    // The painter must let go of the image before the image is moved from.
    painter.end();
    drawn = QPixmap::fromImage(std::move(image));
    // Styles exist only under a QApplication; without one, every mode gets the normal look.
    if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        if (!styled.isNull()) {
            drawn = styled;
        }
    }
    QPixmapCache::insert(key, drawn);
    return drawn;
}

void CSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                           QIcon::State state) {
    // At a pixel ratio of 2, a 16 × 16 rectangle is drawn from a 32 × 32 pixmap.
    QSize device = rect.size();
    if (painter->device() != nullptr) {
        device *= painter->device()->devicePixelRatio();
    }
    painter->drawPixmap(rect, pixmap(device, mode, state));
}

// The copy shares the renderer and does not parse the file again.
QIconEngine* CSvgIconEngine::clone() const {
    return new CSvgIconEngine(*this);
}

bool CSvgIconEngine::isNull() {
    return m_renderer == nullptr;
}
