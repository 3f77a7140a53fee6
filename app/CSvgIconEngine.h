#pragma once

#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QSvgRenderer;

// An icon drawn from an SVG file, rendered at exactly the size (and device pixel ratio) asked
// for, so it stays crisp at any scale. Each file is parsed once per process: all icons of the
// same file share one renderer, and every pixmap drawn is kept in QPixmapCache. Disabled and
// selected looks come from the style, as for any other icon. User-interface thread only.
class CSvgIconEngine : public QIconEngine {
  public:
    // The sizes (in device pixels) to draw some files at, by path.
    using Drawings = QHash<QString, QList<QSize>>;

    // Starts parsing the SVG files at `paths` on a background task, while the interface thread
    // goes on; those of them in `drawn` are drawn there too, at each of their sizes, for their
    // icons' first pixmaps of those sizes in the normal look. An icon of one of the files
    // loaded meanwhile takes its parsed file when it is first drawn or asked about, waiting for
    // the task then if it must. Once only, after the QApplication is made.
    static void BeginParsing(const QStringList& paths, const Drawings& drawn = {});
    // The icon of the SVG file at `path`; a null icon (isNull()) when the file is missing or
    // not valid SVG.
    static QIcon Load(const QString& path);

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    bool isNull() override;

  private:
    CSvgIconEngine(QString path, std::shared_ptr<QSvgRenderer> renderer, bool resolved);

    // The file's renderer (null when it is not valid SVG), taken on first use when the icon
    // was loaded while its file was still being parsed.
    const std::shared_ptr<QSvgRenderer>& Renderer();

    QString m_path;
    std::shared_ptr<QSvgRenderer> m_renderer;
    bool m_resolved;
};
