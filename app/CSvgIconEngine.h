#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>
#include <memory>

class QSvgRenderer;

// An icon drawn from an SVG file, rendered at exactly the size (and device pixel ratio) asked
// for, so it stays crisp at any scale. Each file is parsed once per process: all icons of the
// same file share one renderer, and every pixmap drawn is kept in QPixmapCache. Disabled and
// selected looks come from the style, as for any other icon. User-interface thread only.
class CSvgIconEngine : public QIconEngine {
  public:
    // The icon of the SVG file at `path`; a null QIcon when the file is missing or not valid
    // SVG.
    static QIcon Load(const QString& path);

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    bool isNull() override;

  private:
    CSvgIconEngine(QString path, std::shared_ptr<QSvgRenderer> renderer);

    QString m_path;
    std::shared_ptr<QSvgRenderer> m_renderer;
};
