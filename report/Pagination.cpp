#include "report/Pagination.h"

#include <algorithm>

size_t NextPageLength(size_t remaining, const PrefixFits& fits) {
    if (remaining == 0) {
        return 0;
    }
    if (fits(remaining)) {
        return remaining;
    }
    // Bisection between the longest count known to fit and the shortest known not to.
    size_t fitting = 0;
    size_t tooLong = remaining;
    while (tooLong - fitting > 1) {
        const size_t probe = fitting + (tooLong - fitting) / 2;
        if (fits(probe)) {
            fitting = probe;
        } else {
            tooLong = probe;
        }
    }
    return std::max<size_t>(fitting, 1);
}
