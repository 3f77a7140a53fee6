#pragma once

#include <QString>

#include "app/DialogTemplate.h"

class CWnd;
class QWidget;

// Turns a dialog template into widgets: the window's font (see CDialogUnits), caption,
// frame and fixed client size, then every control at its place, in template order (which is
// the tab order). A control that a group box holds (the smallest one around it) is a child of
// that group box, so that a screen reader finds it there; every other control, and every group
// box, is a child of the window, group boxes first in template order. Widget classes: QGroupBox,
// QLabel (statics and icons), QLineEdit, QComboBox over a CComboBoxModel, QPushButton,
// QProgressBar; each is named "ctl<number>" (unnamed for number -1). Control objects attach to
// these widgets through DDX_Control. A group box draws its frame at the same height with or without
// a title; a drop-down list opens below its box and shows as many lines as the template's height
// leaves room for. A read-only single-line edit box whose text does not fit shows it whole as its
// tooltip (CClippedTextTip).
//
// Notifications go to `target` as messages: a push button's click as WM_COMMAND BN_CLICKED,
// a user's pick in a drop-down list as CBN_SELCHANGE, an edit box's text change as EN_CHANGE,
// a double click on an item of a list box (a QListWidget, which is named and labelled as an
// edit box is) as LBN_DBLCLK.
//
// Mnemonics: a label's mnemonic ("&Location:") gives the focus to the control it labels, the
// edit box or drop-down list that takes it as caption (as for accessible names below), or else
// the next control in tab order; it never presses a button. A push button's own mnemonic
// presses it. SS_NOPREFIX labels have no mnemonic and show every "&".
//
// Accessible names: a group box has its title or the template's name for it; a label its text; an
// edit box or drop-down list the text of the label to its left on the same row, without "&" and
// ":", prefixed with its group box's title when the same caption stands in more than one group
// ("Melee Defense"), or the template's own.
class CDialogBuilder {
  public:
    static void Build(const DialogTemplate& dialogTemplate, QWidget& window, CWnd& target);

    // A caption as it reads: without mnemonic marks and without a trailing colon.
    static QString PlainCaption(const QString& text);
};
