#pragma once

class QLabel;

// What assistive technology gets for a label in link mode (CStyledLabel::SetHyperlink): a link,
// named by its text, focusable, whose press action opens it as a click does.
class CLinkLabelAccessible {
  public:
    // Makes `label` a link to assistive technology, or an ordinary label again; installs the
    // interface factory once. A screen reader that has already met the label meets it anew.
    static void Mark(QLabel* label, bool link);
};
