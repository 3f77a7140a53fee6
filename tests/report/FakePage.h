#pragma once

#include <cstdint>
#include <string_view>

#include "report/Pagination.h"

// A printer page modelled as fixed-width wrapping: `width` characters per line, a line feed
// ends a line, and `height` lines per page.
class FakePage {
  public:
    FakePage(size_t width, size_t height) : m_width(width), m_height(height) {}

    // The wrapped lines of `text`, counting no further than `stopAfter` lines.
    size_t LinesOf(std::string_view text, size_t stopAfter = SIZE_MAX) const {
        size_t lines = 0;
        size_t column = 0;
        for (char c : text) {
            if (column == 0 && ++lines > stopAfter) {
                break;
            }
            column = c == '\n' || column + 1 == m_width ? 0 : column + 1;
        }
        return lines;
    }

    // The measurer for the text that remains, counting its measurements.
    PrefixFits FitsOf(std::string_view remaining) {
        return [this, remaining](size_t count) {
            ++m_measurements;
            return LinesOf(remaining.substr(0, count), m_height) <= m_height;
        };
    }

    int m_measurements = 0;

  private:
    size_t m_width;
    size_t m_height;
};
