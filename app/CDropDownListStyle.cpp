/*
 * Passes every style question through to the base proxy style except one hint, using a single
 * shared instance.
 */
#include "app/CDropDownListStyle.h"

#include <QCoreApplication>
#include <QPointer>

QStyle* CDropDownListStyle::Shared() {
    // QPointer turns null when the application deletes the style, so a later call makes a new one.
    static QPointer<QStyle> shared;
    if (shared.isNull()) {
        shared = new CDropDownListStyle;
        shared->setParent(QCoreApplication::instance());
    }
    return shared.data();
}

int CDropDownListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
