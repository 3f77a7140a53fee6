#pragma once

#include <string>
#include <string_view>

#include "sheet/CCreatureSheet.h"

// Appends the fixed-layout text report of `sheet` to `out`: bare line feeds, a final line feed.
// `typeText` and `nameText` are the texts of the Type and Name boxes' selected items (empty when
// a box has no selection).
void AppendReport(std::string& out, const CCreatureSheet& sheet, std::string_view typeText,
                  std::string_view nameText);
