#pragma once

#include <string>
#include <string_view>

// A download source's URL as the download window shows it: exactly as written, "&" and
// percent escapes included, except for the password of its user information, which is left out
// with its ":" ("http://user:secret@host/fauna.csv" gives "http://user@host/fauna.csv",
// "http://:secret@host/" gives "http://@host/").
//
// The label errs on the side of hiding: it leaves out everything that any reading of the text
// could take for a password. The user information starts past a scheme (a letter, then
// letters, digits, "+", "-" or "."), its ":" and one or more "/" or "\", or, in a text without
// them, at its start ("me:secret@host/x" gives "me@host/x"); leading blanks and control
// characters are passed over. The user name runs to the first ":" and holds no "/", "\", "?"
// or "#"; the password runs from there to the last "@" of the text, whatever it holds, so that
// a password with an unescaped "@", "?", "#" or "/" is left out whole
// ("https://bob:pa?ss@host/x.csv" gives "https://bob@host/x.csv"). A text with no such ":" before
// an "@" has no password to find and is given unchanged.
std::string UrlWithoutPassword(std::string_view url);
