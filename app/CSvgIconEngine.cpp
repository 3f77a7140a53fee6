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
#include <QThread>
#include <system_error>

#include "platform/CBackgroundTask.h"

namespace {

using Renderers = QHash<QString, std::shared_ptr<QSvgRenderer>>;
// Drawings made ahead, by their QPixmapCache key.
using DrawnImages = QHash<QString, QImage>;

// What the background parse gives.
struct BackgroundParse {
    Renderers renderers;
    DrawnImages drawings;
};

// The parsed files, shared by every icon drawn from them.
Renderers& Parsed() {
    static Renderers renderers;
    return renderers;
}

// The files being parsed in the background, until their renderers join Parsed().
QStringList g_parsingPaths;
CBackgroundTask<BackgroundParse> g_parsing;
// The drawings the background parse made, until an icon first asks for one.
DrawnImages g_drawnAhead;

// The size at which an icon asked for `size` draws `renderer`.
QSize FittedSize(const QSvgRenderer& renderer, const QSize& size) {
    QSize actual = renderer.defaultSize();
    if (!actual.isNull()) {
        actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
}

QString PixmapKey(const QString& path, const QSize& actual, QIcon::Mode mode) {
    return QStringLiteral("grimlore-svg:%1:%2x%3:%4")
        .arg(path)
        .arg(actual.width())
        .arg(actual.height())
        .arg(static_cast<int>(mode));
}

// `renderer`'s drawing at `actual` pixels.
QImage Draw(QSvgRenderer& renderer, const QSize& actual) {
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The renderer of the SVG file at `path`, made on the calling thread; null when the file is
// missing or not valid SVG.
std::shared_ptr<QSvgRenderer> Parse(const QString& path) {
    std::shared_ptr<QSvgRenderer> renderer;
    if (QFile::exists(path)) {
        renderer = std::make_shared<QSvgRenderer>(path);
        if (!renderer->isValid()) {
            renderer.reset();
        }
    }
    return renderer;
}

// Waits for the background parse, if one is under way, and keeps what it parsed.
void TakeBackgroundParse() {
    if (g_parsingPaths.isEmpty()) {
        return;
    }
    g_parsingPaths.clear();
    BackgroundParse parse;
    try {
        parse = g_parsing.Get();
    } catch (...) {
        // A file the task could not parse is parsed again when an icon needs it.
    }
    g_drawnAhead = std::move(parse.drawings);
    const Renderers& parsed = parse.renderers;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (!Parsed().contains(it.key())) {
            Parsed().insert(it.key(), it.value());
        }
    }
}

}  // namespace

void CSvgIconEngine::BeginParsing(const QStringList& paths, const Drawings& drawn) {
    if (g_parsing.Started() || paths.isEmpty()) {
        return;
    }
    QThread* const interfaceThread = QThread::currentThread();
    try {
        g_parsing.Start([paths, drawn, interfaceThread]() {
            BackgroundParse parse;
            for (const QString& path : paths) {
                std::shared_ptr<QSvgRenderer> renderer = Parse(path);
                if (renderer != nullptr) {
                    for (const QSize& size : drawn.value(path)) {
                        const QSize actual = FittedSize(*renderer, size);
                        if (!actual.isEmpty()) {
                            parse.drawings.insert(PixmapKey(path, actual, QIcon::Normal),
                                                  Draw(*renderer, actual));
                        }
                    }
                    // Its icons draw it on the interface thread.
                    renderer->moveToThread(interfaceThread);
                }
                parse.renderers.insert(path, std::move(renderer));
            }
            return parse;
        });
    } catch (const std::system_error&) {
        return;  // no thread to parse on: each file is parsed when an icon of it is loaded
    }
    g_parsingPaths = paths;
}

QIcon CSvgIconEngine::Load(const QString& path) {
    if (g_parsingPaths.contains(path) && !Parsed().contains(path)) {
        return QIcon(new CSvgIconEngine(path, nullptr, false));
    }
    auto& renderers = Parsed();
    auto it = renderers.find(path);
    if (it == renderers.end()) {
        it = renderers.insert(path, Parse(path));
    }
    return *it ? QIcon(new CSvgIconEngine(path, *it, true)) : QIcon();
}

CSvgIconEngine::CSvgIconEngine(QString path, std::shared_ptr<QSvgRenderer> renderer, bool resolved)
    : m_path(std::move(path)), m_renderer(std::move(renderer)), m_resolved(resolved) {}

const std::shared_ptr<QSvgRenderer>& CSvgIconEngine::Renderer() {
    if (!m_resolved) {
        m_resolved = true;
        TakeBackgroundParse();
        auto& renderers = Parsed();
        auto it = renderers.find(m_path);
        if (it == renderers.end()) {
            it = renderers.insert(m_path, Parse(m_path));
        }
        m_renderer = *it;
    }
    return m_renderer;
}

QSize CSvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    if (Renderer() == nullptr) {
        return QSize();
    }
    return FittedSize(*m_renderer, size);
}

QPixmap CSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QSize actual = actualSize(size, mode, state);
    if (actual.isEmpty()) {
        return QPixmap();
    }
    const QString key = PixmapKey(m_path, actual, mode);
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn)) {
        return drawn;
    }
    QImage image;
    if (const auto ahead = g_drawnAhead.constFind(key); ahead != g_drawnAhead.constEnd()) {
        image = *ahead;
        g_drawnAhead.erase(ahead);
    } else {
        image = Draw(*m_renderer, actual);
    }
    drawn = QPixmap::fromImage(std::move(image));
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
    return Renderer() == nullptr;
}
