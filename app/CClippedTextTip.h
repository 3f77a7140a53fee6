#pragma once

class QLineEdit;

// Lets a single-line box whose text does not fit show it whole: while the text is wider than
// the room the box gives it (its inner width, inside the frame and the text margins, measured
// with the box's font), the whole text is the box's tooltip and accessible description; while
// it fits, the box has neither. Kept up to date as the text, the font or the size changes.
class CClippedTextTip {
  public:
    // Watches `box` from now on (once per box; null is ignored) and sets its tip at once.
    static void Install(QLineEdit* box);
    // True when the text of `box` is wider than its inner width.
    static bool IsClipped(const QLineEdit& box);

  private:
    class Watcher;
    static void Update(QLineEdit& box);
};
