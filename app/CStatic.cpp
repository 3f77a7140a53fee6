/*
 * Shows icons on a QLabel and keeps the original QIcon as a property of the label itself. The
 * state thus belongs to the widget, and the member functions merely pass Label() to the static
 * ones. Without a label, setting does nothing and reading gives a null icon.
 */
#include "app/CStatic.h"

#include <QLabel>
#include <QVariant>

#include "app/WidgetProperties.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {
constexpr int kIconSize = 32;
}  // namespace

CStatic::CStatic() = default;

CStatic::~CStatic() = default;

QLabel* CStatic::Label() const {
    return qobject_cast<QLabel*>(GetSafeHwnd());
}

void CStatic::SetLabelIcon(QLabel* label, const QIcon& icon) {
    if (label == nullptr) {
        return;
    }
    label->setProperty(kIconProperty, QVariant::fromValue(icon));
    const QRect inside = label->contentsRect();
    // A 20 × 40 label gives a side of 20; a dimension of zero does not limit the size.
    const int side = std::min({kIconSize, inside.width() > 0 ? inside.width() : kIconSize,
                               inside.height() > 0 ? inside.height() : kIconSize});
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(QSize(side, side)));
}

QIcon CStatic::LabelIcon(const QLabel* label) {
    return label != nullptr ? label->property(kIconProperty).value<QIcon>() : QIcon();
}

QIcon CStatic::SetIcon(const QIcon& icon) {
    QIcon previous = GetIcon();
    SetLabelIcon(Label(), icon);
    return previous;
}

QIcon CStatic::GetIcon() const {
    return LabelIcon(Label());
}
