#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QObject>
#include <optional>
#include <string>

#include "app/CStatic.h"
#include "sheet/CCreatureSheet.h"

// A static text with its own text colour and font style (bold, italic, underline), and an
// optional link mode: blue underlined text, a pointing-hand cursor, and a click hands the
// label's own text, unchanged, to the URL opener (CShellOpener::Current()). A link also takes
// the focus with Tab, shows it with a focus frame around its text, opens with Enter or Space,
// and is a link to a screen reader (CLinkLabelAccessible). Attached to a label of
// a dialog template through DDX_Control. Every operation returns the label, so calls can be
// chained; every change repaints the label at once, and styles given one after another accumulate.
//
// The text colour given is the label's colour and stays so (GetTextColor). It is painted as it
// is on a light window background; on a dark one (a dark desktop theme) the label paints the
// nearest readable colour of the same hue instead, and black as the palette's text colour (see
// CReadableColor). A label never given a colour paints the palette's text colour. What is
// painted follows the palette when it changes while the program runs.
class CStyledLabel : public QObject, public CStatic {
    Q_OBJECT

  public:
    CStyledLabel();
    ~CStyledLabel() override;

    CStyledLabel& SetText(const std::string& text);
    CStyledLabel& SetTextColor(RgbColor color);
    // Weight 700 for any non-zero flag, 400 for zero.
    CStyledLabel& SetBold(int bold);
    CStyledLabel& SetItalic(unsigned char italic);
    CStyledLabel& SetUnderline(unsigned char underline);
    // On: clicks, Enter and Space open the text, blue (0, 0, 255), underlined, pointing-hand
    // cursor, a tab stop. Off: nothing opens the text and it takes no focus; colour, underline
    // and cursor stay.
    CStyledLabel& SetHyperlink(bool link);
    // The cursor shown while the mouse is over the label; none shows the ordinary cursor.
    CStyledLabel& SetHoverCursor(std::optional<QCursor> cursor);
    // Shows the text field `field` of the version information (see GetVersionField: none for
    // the file is the running program, none for the language-codepage its first translation);
    // keeps the label's text when the field is not found.
    CStyledLabel& ShowVersionField(const char* field, const char* fileName = nullptr,
                                   const char* languageCodepage = nullptr);
    // Shows the version number that `flags` (VersionNumberFlag) ask for; keeps the label's
    // text when the version field is not found.
    CStyledLabel& ShowVersionNumber(unsigned char flags, const char* fileName = nullptr,
                                    const char* languageCodepage = nullptr);

    const std::string& GetText() const { return m_text; }
    RgbColor GetTextColor() const { return m_textColor; }
    const QFont& GetLabelFont() const { return m_logFont; }
    bool IsHyperlink() const { return m_notify; }
    // Hands the text to the URL opener, as a click on a link does.
    void OpenLink() const;

    // The colour the text is painted in on the window's present palette.
    RgbColor PaintedColor() const;

    // The window-text colour of the system's palette.
    static RgbColor SystemWindowTextColor();
    // A Qt colour as the program's colours are given.
    static RgbColor ToRgb(const QColor& color);

  protected:
    void PreSubclassWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts colour, font and cursor on the widget and repaints it at once.
    void ApplyLook();
    // Gives the widget the focus and the accessible interface of link mode, or takes them.
    void ApplyLinkMode();
    // Paints the label, then a focus frame around its text.
    void PaintWithFocusFrame(QEvent* paint);

    RgbColor m_textColor;
    QFont m_logFont;
    std::string m_text;
    std::optional<QCursor> m_hoverCursor;
    bool m_notify = false;      // clicks are taken (link mode)
    bool m_colorGiven = false;  // by SetTextColor or link mode
    bool m_applying = false;
};
