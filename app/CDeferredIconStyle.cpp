/*
 * Postpones loading the two tool bar extension icons until something draws or queries them.
 * standardIcon returns an icon whose engine records only the style, the icon wanted and the layout
 * direction. The engine's drawing and query methods go through Icon(), which asks the style once
 * and keeps the answer. Other icons come straight from the proxied style.
 */
#include "app/CDeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <optional>

// Stands in for one standard icon of a style and asks the style for it on first use.
class CDeferredIconStyle::DeferredIconEngine : public QIconEngine {
  public:
    // Without a direction the style takes the application's when the icon is made.
    DeferredIconEngine(const QStyle* style, StandardPixmap which,
                       std::optional<Qt::LayoutDirection> direction)
        : m_style(const_cast<QStyle*>(style)), m_which(which), m_direction(direction) {}

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    // The copy takes over an icon that is already resolved; an unresolved copy asks the style for
    // itself later.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

  private:
    const QIcon& Icon() {
        if (!m_resolved) {
            // Set before the style is asked, so an empty answer is kept too and not asked for
            // again.
            m_resolved = true;
            if (m_style != nullptr && m_direction.has_value()) {
                QStyleOption option;
                option.direction = *m_direction;
                m_icon = m_style->standardIcon(m_which, &option);
            } else if (m_style != nullptr) {
                m_icon = m_style->standardIcon(m_which);
            }
        }
        return m_icon;
    }

    // Becomes null when the style is destroyed; an icon not resolved by then stays empty.
    QPointer<QStyle> m_style;
    StandardPixmap m_which;
    std::optional<Qt::LayoutDirection> m_direction;
    bool m_resolved = false;
    QIcon m_icon;
};

CDeferredIconStyle::CDeferredIconStyle() = default;

QIcon CDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        // The icon outlives the call: keep what it depends on, not the option or the widget.
        std::optional<Qt::LayoutDirection> direction;
        if (option != nullptr) {
            direction = option->direction;
        }
        // The icon takes ownership of the engine. The engine gets the base style, because asking
        // this one would only return another deferred icon.
        return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, direction));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
