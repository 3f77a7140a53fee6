#pragma once

class QWidget;

// What assistive technology gets for a read-only box of a dialog, single-line (QLineEdit) or
// multi-line (QPlainTextEdit): the box's text to read, select and move through, with the
// read-only state and without the editable one; no editable-text interface, and a value set
// through the accessibility interface is refused. Only the program changes what the box shows
// (its data exchange).
class CReadOnlyBoxAccessible {
  public:
    // Makes `box` one of those: from now on Qt's accessibility asks this class for its
    // interface (as long as the box is read-only). Installs the interface factory once. Called
    // before the box is made read-only, so that no interface is made for it otherwise.
    static void Install(QWidget* box);
};
