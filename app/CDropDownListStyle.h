#pragma once

#include <QProxyStyle>

// The style of the dialogs' drop-down lists: the application's, except that an open list drops
// below its box, as many lines long as the box allows (its maxVisibleItems), and scrolls the
// rest, as the dialog templates lay lists out. Styles that lay the list over the box as a menu
// would ignore that height.
class CDropDownListStyle : public QProxyStyle {
  public:
    // The one instance, made on first use and owned by the application.
    static QStyle* Shared();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
