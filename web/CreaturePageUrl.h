#pragma once

#include <string>
#include <string_view>

// The address of a creature's page on the partner site: "http://", the partner host, the page
// path and the query "action=display&id=" with `faunaId` as one query value, percent-encoded
// (QueryComponent), so that no id, whatever the data files hold, can add to the query or
// start a fragment. An id of letters and digits goes in as it is. The main window passes the
// id as UTF-8.
std::string CreaturePageUrl(const std::string& faunaId);

// `bytes` as a URL query component: every byte but the unreserved ASCII letters, digits and
// "-._~" becomes "%" and two upper-case hexadecimal digits; a space becomes "%20".
std::string QueryComponent(std::string_view bytes);
