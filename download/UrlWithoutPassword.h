#pragma once

#include <string>
#include <string_view>

// A download source's URL as the download window shows it: exactly as written, "&" and
// percent escapes included, except for the password of its user information, which is left out
// with its ":" ("http://user:secret@host/fauna.csv" gives "http://user@host/fauna.csv",
// "http://:secret@host/" gives "http://@host/").
//
// The user information is looked for the way the transfer and a browser would find it: a
// scheme (a letter, then letters, digits, "+", "-" or "."), ":", one or more "/" or "\", then
// the authority up to the first "/", "?" or "#". Its user information runs to the last "@" in
// it, so that a password holding an unescaped "@" is left out whole; the password starts at
// the first ":" of the user information. Leading blanks and control characters are passed over
// when looking. A text without a scheme or without user information has no password to find
// and is given unchanged.
std::string UrlWithoutPassword(std::string_view url);
