#pragma once

#include <QString>

#include "app/DialogTemplate.h"

class CWnd;
class QWidget;

// Turns a dialog template into widgets: the window's font (see CDialogUnits), caption,
// frame and fixed client size, then every control at its place, in template order (which is
// the tab order). Widget classes: QGroupBox, QLabel (statics and icons), QLineEdit, QComboBox
// over a CComboBoxModel, QPushButton, QProgressBar; each is named "ctl<number>" (unnamed for
// number -1). Control objects attach to these widgets through DDX_Control. A group box draws
// its frame at the same height with or without a title; a drop-down list opens below its box
// and shows as many lines as the template's height leaves room for.
//
// Notifications go to `target` as messages: a push button's click as WM_COMMAND BN_CLICKED,
// a user's pick in a drop-down list as CBN_SELCHANGE, an edit box's text change as EN_CHANGE,
// a double click on an item of a list box (a QListWidget, which is named and labelled as an
// edit box is) as LBN_DBLCLK.
//
// Accessible names: a label has its text; an edit box or drop-down list the text of the label
// to its left on the same row, without "&" and ":", prefixed with its group box's title when
// the same caption stands in more than one group ("Melee Defense"), or the template's own.
class CDialogBuilder {
  public:
    static void Build(const DialogTemplate& dialogTemplate, QWidget& window, CWnd& target);

    // A caption as it reads: without mnemonic marks and without a trailing colon.
    static QString PlainCaption(const QString& text);
};
