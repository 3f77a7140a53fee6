// The URL text of the download window: as written, with the password of the user information
// left out wherever the transfer or a browser would take one.
#include <gtest/gtest.h>

#include "download/UrlWithoutPassword.h"

namespace {

struct Case {
    const char* what;
    const char* url;
    const char* shown;
};

TEST(UrlWithoutPasswordTest, LeavesOutThePasswordOnly) {
    const Case cases[] = {
        {"user and password", "http://user:secret@host/fauna.csv", "http://user@host/fauna.csv"},
        {"empty password", "https://user:@host/x", "https://user@host/x"},
        {"password without user", "http://:secret@host/x", "http://@host/x"},
        {"port kept", "http://user:secret@host:8080/x", "http://user@host:8080/x"},
        {"percent escapes", "http://us%3Aer:p%40ss%3A1@host/x", "http://us%3Aer@host/x"},
        {"unescaped @ in the password", "http://user:p@ss@host/x", "http://user@host/x"},
        {"colons in the password", "http://user:a:b:c@host/x", "http://user@host/x"},
        {"no path", "http://user:secret@host", "http://user@host"},
        {"query right after the host", "http://user:secret@host?a=1&b=2",
         "http://user@host?a=1&b=2"},
        {"IPv6 host", "http://user:secret@[::1]:8000/x", "http://user@[::1]:8000/x"},
        {"scheme in capitals", "HTTPS://User:Secret@Host/X", "HTTPS://User@Host/X"},
        {"one slash, as browsers take it", "http:/user:secret@host/x", "http:/user@host/x"},
        {"backslashes, as browsers take them", "http:\\\\user:secret@host/x",
         "http:\\\\user@host/x"},
        {"backslash inside the password", "http://user:se\\cret@host/x", "http://user@host/x"},
        {"leading blanks", "  http://user:secret@host/x", "  http://user@host/x"},
        {"question mark in the password", "https://bob:pa?ss@host/x.csv", "https://bob@host/x.csv"},
        {"hash in the password", "https://bob:pa#ss@host/x.csv", "https://bob@host/x.csv"},
        {"slash in the password", "http://user:pa/ss@host/", "http://user@host/"},
        {"all of them in the password", "http://u:a/b?c#d@e@host/x", "http://u@host/x"},
        {"no scheme", "me:secret@host/path", "me@host/path"},
        {"no scheme, leading blanks", " \tme:secret@host", " \tme@host"},
        {"no slash after the scheme", "http:user:secret@host/x", "http@host/x"},
        {"scheme starting with a digit", "1http://user:secret@host/", "1http@host/"},
        // Whatever an "@" further on may end, nothing after the ":" up to it is shown.
        {"@ in the path too", "http://user:secret@host/a@b", "http://user@b"},
        {"@ in the query after a port", "http://host:8080?mail=a:b@c", "http://host@c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UrlWithoutPassword(c.url), c.shown);
    }
}

// No password that any reading of the text would find: the text as written.
TEST(UrlWithoutPasswordTest, WithoutAPasswordShowsTheTextAsWritten) {
    const struct {
        const char* what;
        const char* url;
    } cases[] = {
        {"plain", "http://www.thornwick.example/compendium/creature/grimlore.php"},
        {"ampersands", "http://host/get.php?a=1&b=2&&c"},
        {"user without password", "http://user@host/x"},
        {"port without user", "http://host:8080/x"},
        {"@ and : in path, query and fragment", "http://host/a:b@c?d=e:f@g#h:i@j"},
        {"IPv6 host", "http://[::1]:8000/x"},
        {"user with a port", "http://user@host:8080/x"},
        {"host without a scheme", "user@host/x"},
        {"@ before the only colon", "me@host:8080/x"},
        {"no @ at all", "me:secret/host"},
        {"not a URL", "nowhere"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UrlWithoutPassword(c.url), c.url);
    }
}

}  // namespace
