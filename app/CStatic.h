#pragma once

#include <QIcon>

#include "app/CWnd.h"

class QLabel;

// A static control: a text label or an icon. The dialog builder creates a QLabel for every
// static of a template; a CStatic (or a class derived from it) attached by DDX_Control wraps
// that QLabel, which Label() gives. Derived classes style it in PreSubclassWindow().
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

  public:
    CStatic();
    ~CStatic() override;

    QLabel* Label() const;
    // Shows `icon` centred (at most 32 × 32 pixels); gives the icon shown before.
    QIcon SetIcon(const QIcon& icon);
    QIcon GetIcon() const;

    // The same for any QLabel.
    static void SetLabelIcon(QLabel* label, const QIcon& icon);
    static QIcon LabelIcon(const QLabel* label);
};
