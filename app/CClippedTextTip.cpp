#include "app/CClippedTextTip.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "app/WidgetProperties.h"

namespace {

// A line edit keeps this many pixels free on each side of its text, and one more at the end
// for the cursor, before it starts to scroll.
constexpr int kTextSideMargin = 2;
constexpr int kCursorWidth = 1;

// The width the box's text is drawn in, as the line edit lays it out.
int InnerWidth(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.contentsRect();
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box.isReadOnly()) {
        option.state |= QStyle::State_ReadOnly;
    }
    const QRect contents = box.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    return contents.width() - 2 * kTextSideMargin;
}

}  // namespace

// Updates the box's tip when its text, its font or its width changes.
class CClippedTextTip::Watcher : public QObject {
  public:
    explicit Watcher(QLineEdit* box) : QObject(box), m_box(box) {}

    void Refresh() {
        m_width = m_box->width();
        CClippedTextTip::Update(*m_box);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box) {
            switch (event->type()) {
                case QEvent::FontChange:
                case QEvent::StyleChange:
                    Refresh();
                    break;
                case QEvent::Resize:
                    // A change of height alone leaves the room for the text as it was.
                    if (m_box->width() != m_width) {
                        Refresh();
                    }
                    break;
                default:
                    break;
            }
        }
        return false;
    }

  private:
    QLineEdit* m_box;
    // The box's width when its tip was last updated.
    int m_width = -1;
};

void CClippedTextTip::Install(QLineEdit* box) {
    if (box == nullptr || box->property(kClippedTextTipProperty).toBool()) {
        return;
    }
    box->setProperty(kClippedTextTipProperty, true);
    auto* watcher = new Watcher(box);
    box->installEventFilter(watcher);
    QObject::connect(box, &QLineEdit::textChanged, watcher, [watcher]() { watcher->Refresh(); });
    watcher->Refresh();
}

bool CClippedTextTip::IsClipped(const QLineEdit& box) {
    const QString shown = box.displayText();
    if (shown.isEmpty()) {
        return false;
    }
    const qreal width = QFontMetricsF(box.font()).horizontalAdvance(shown);
    return qRound(width) + kCursorWidth > InnerWidth(box);
}

void CClippedTextTip::Update(QLineEdit& box) {
    const QString tip = IsClipped(box) ? box.text() : QString();
    if (box.toolTip() != tip) {
        box.setToolTip(tip);
    }
    if (box.accessibleDescription() != tip) {
        box.setAccessibleDescription(tip);
    }
}
