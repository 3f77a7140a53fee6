#pragma once

#include <string>

// The address of a creature's page on the partner site: "http://", the partner host, the page
// path and the query "action=display&id=" with `faunaId` appended as it is (not escaped).
std::string CreaturePageUrl(const std::string& faunaId);
