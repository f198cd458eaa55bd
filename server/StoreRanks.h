// Ranks of a run of rows read best first from 0-based position `from`:
// equal scores share the rank of the first of them, so the first row's
// rank comes from how many rows score higher, and each later row either
// shares its predecessor's rank or takes its own position.
#pragma once

#include <vector>

#include "server/BoardStore.h"

namespace boards {

inline void AssignRanks(std::vector<BoardRow>& rows, int64_t from, int64_t higherThanFirst) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) rows[i].rank = higherThanFirst + 1;
        else rows[i].rank = rows[i].score == rows[i - 1].score ? rows[i - 1].rank : from + static_cast<int64_t>(i) + 1;
    }
}

}  // namespace boards
