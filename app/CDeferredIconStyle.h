#pragma once

#include <QProxyStyle>

// The application's style, which makes the standard icons that are seldom shown only when one
// is first drawn. A tool bar asks for its extension button's icon as it is built, and reading
// that bitmap makes Qt look through every image-format plug-in; the button only shows when the
// bar runs out of room. Everything else is the platform's own style, unchanged.
class CDeferredIconStyle : public QProxyStyle {
  public:
    CDeferredIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

  private:
    class DeferredIconEngine;
};
