/*
 * Overrides a single style hint, for marked combo boxes, and leaves the rest to the proxied style.
 */
#include "app/CDropDownListStyle.h"

#include <QVariant>
#include <QWidget>

#include "app/WidgetProperties.h"

CDropDownListStyle::CDropDownListStyle(QStyle* base) : QProxyStyle(base) {}

int CDropDownListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
    // A widget without the property yields an invalid QVariant, which toBool() reads as false.
    if (hint == SH_ComboBox_Popup && widget != nullptr &&
        widget->property(kDropDownListProperty).toBool()) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
