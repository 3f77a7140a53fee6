#pragma once

#include <QProxyStyle>

// The application's style for the dialogs' drop-down lists: an open list drops below its box,
// as many lines long as the box allows (its maxVisibleItems), and scrolls the rest, as the
// dialog templates lay lists out. Styles that lay the list over the box as a menu would ignore
// that height. Only the lists the dialog builder makes are marked for it
// (kDropDownListProperty); every other list, such as those of Qt's own dialogs, keeps the
// look of the style below.
class CDropDownListStyle : public QProxyStyle {
  public:
    // Over `base` (which it then owns), or over the platform's style when that is null.
    explicit CDropDownListStyle(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
