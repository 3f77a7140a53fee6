#pragma once

#include <cstddef>
#include <functional>

// Tells whether the first `count` characters of the remaining text fit on one page.
using PrefixFits = std::function<bool(size_t count)>;

// The number of characters of the `remaining` ones (> 0) that go on the next page: the longest
// prefix that fits, found by bisection (about log2(remaining) measurements), and at least one
// character so that printing always advances. 0 only when `remaining` is 0.
size_t NextPageLength(size_t remaining, const PrefixFits& fits);
