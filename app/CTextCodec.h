#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one conversion between the program's byte texts and what Qt shows. Bytes that are
// valid UTF-8 show as UTF-8; any other text shows as Windows-1252, each byte one character
// (the five bytes that code page leaves unassigned show as the control characters U+0081,
// U+008D, U+008F, U+0090 and U+009D). Texts typed by the user come back as UTF-8.
//
// A window text set through CWnd::SetWindowText (and so DDX_Text) reads back as the very
// bytes that were set while the widget still shows the text they became.
class CTextCodec {
  public:
    static QString ToDisplay(std::string_view bytes);
    static std::string FromDisplay(const QString& text);
    static bool IsValidUtf8(std::string_view bytes);
    // The text as UTF-8: UTF-8 as it is, any other text read as Windows-1252.
    static std::string ToUtf8(std::string_view bytes);
};
