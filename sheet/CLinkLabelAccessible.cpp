/*
 * Gives a QLabel marked as a link its own accessibility interface. Mark keeps the link state in a
 * dynamic property on the label, and the factory reads that property when Qt builds an interface.
 * The press action goes back through CWnd to the CStyledLabel, which opens the link.
 */
#include "sheet/CLinkLabelAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "app/CWnd.h"
#include "app/WidgetProperties.h"
#include "sheet/CStyledLabel.h"

namespace {

class CLinkLabelInterface : public QAccessibleWidget {
  public:
    explicit CLinkLabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty()) {
            return label->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base state reports focusable from the focus policy, which
        // CStyledLabel::ApplyLinkMode sets.
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (auto* link = dynamic_cast<CStyledLabel*>(CWnd::FromHandle(widget()));
            link != nullptr && link->IsHyperlink()) {
            link->OpenLink();
        }
    }
};

QAccessibleInterface* LinkLabelFactory(const QString& className, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    // Qt calls factories with each class name up the inheritance chain; null leaves the label to
    // the others.
    if (label == nullptr || className != QLatin1String("QLabel") ||
        !label->property(kLinkLabelProperty).toBool()) {
        return nullptr;
    }
    return new CLinkLabelInterface(label);
}

}  // namespace

void CLinkLabelAccessible::Mark(QLabel* label, bool link) {
    static const bool installed = [] {
        QAccessible::installFactory(&LinkLabelFactory);
        return true;
    }();
    (void)installed;
    // An unset property reads as false, so a label that was never a link returns here.
    if (label->property(kLinkLabelProperty).toBool() == link) {
        return;
    }
    label->setProperty(kLinkLabelProperty, link);
    // The interface made for the label so far no longer says what it is.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label)) {
        // The next query runs the factory again, which reads the property set above.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}
