// The seven values that save number n writes, shared by the crash child and
// the test that checks what survived: every value is derived from n, so a
// store holding values of two different saves is caught.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/store/Store.h"

namespace eng::crash {

inline int64_t Mixed(int64_t n) { return static_cast<int64_t>(static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ULL); }

inline void StageSave(SaveTransaction& tx, int64_t n) {
    tx.SetInt64("n", n)
        .SetInt64("nTimes3", n * 3)
        .SetInt64("nNegated", -n)
        .SetBool("nEven", n % 2 == 0)
        .SetDouble("nHalf", static_cast<double>(n) * 0.5)
        .SetString("nText", "save-" + std::to_string(n))
        .SetInt64("nMixed", Mixed(n));
}

// Empty if the store holds exactly the seven values of one save n;
// otherwise a description of what is wrong.
inline std::string CheckSave(const SaveStore& s, int64_t n) {
    std::string bad;
    auto expect = [&](bool ok, const char* key) {
        if (!ok) bad += std::string(bad.empty() ? "" : ", ") + key;
    };
    expect(s.GetInt64("n") == n, "n");
    expect(s.GetInt64("nTimes3") == n * 3, "nTimes3");
    expect(s.GetInt64("nNegated") == -n, "nNegated");
    expect(s.GetBool("nEven") == (n % 2 == 0), "nEven");
    expect(s.GetDouble("nHalf") == static_cast<double>(n) * 0.5, "nHalf");
    expect(s.GetString("nText") == "save-" + std::to_string(n), "nText");
    expect(s.GetInt64("nMixed") == Mixed(n), "nMixed");
    return bad.empty() ? bad : "keys not of save " + std::to_string(n) + ": " + bad;
}

}  // namespace eng::crash
