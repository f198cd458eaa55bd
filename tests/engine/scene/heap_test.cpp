// Giving freed heap memory back to the system, and when the game does it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Heap.h"

using namespace eng;

namespace {

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(ReleaseFreeHeap, ReturnsTheHolesLeftAmongKeptBlocks) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "no trim call in this allocator";
#endif
    if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm here";
    // 48 MB in 8 KB blocks (heap, not mappings of their own), every 16th
    // kept: freeing the others leaves 120 KB holes that stay resident.
    constexpr size_t kBlock = 8 << 10, kCount = 6144;
    std::vector<std::unique_ptr<char[]>> blocks(kCount);
    for (auto& b : blocks) {
        b.reset(new char[kBlock]);
        std::memset(b.get(), 1, kBlock);
    }
    for (size_t i = 0; i < kCount; ++i)
        if (i % 16) blocks[i].reset();
    const long before = ResidentBytes();
    ASSERT_TRUE(ReleaseFreeHeap());
    const long freed = before - ResidentBytes();
    EXPECT_GT(freed, 24l << 20) << "of the 45 MB freed, " << (freed >> 10) << " KB went back";
}

struct TrimCase {
    const char* name;
    std::vector<std::pair<double, const char*>> frames;  // time, active scene
    std::vector<double> trims;                           // times of the frames where a trim is due
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class HeapTrimScheduleTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(HeapTrimScheduleTest, TrimsOnceADelayAfterEachSceneChange) {
    HeapTrimSchedule schedule(3);
    std::vector<double> trims;
    for (const auto& [t, scene] : GetParam().frames)
        if (schedule.Due(scene, t)) trims.push_back(t);
    EXPECT_EQ(trims, GetParam().trims);
}

const TrimCase kTrimCases[] = {
    {"FirstSceneCounts", {{0, "Main"}, {1, "Main"}, {3, "Main"}, {4, "Main"}, {60, "Main"}}, {3}},
    {"EachChange",
     {{0, "Main"}, {3.5, "Main"}, {10, "Play"}, {12, "Play"}, {13, "Play"}, {14, "Play"}, {20, "Main"}, {23, "Main"}},
     {3.5, 13, 23}},
    // A change within the delay starts it again: the trim waits for the last.
    {"QuickChangesWaitForTheLast", {{0, "Main"}, {1, "Loading"}, {2, "Play"}, {4, "Play"}, {5, "Play"}}, {5}},
    {"SlowFramesTrimAtTheFirstPastTheDelay", {{0, "Main"}, {10, "Main"}, {20, "Main"}}, {10}},
    {"AnEmptyNameIsAScene", {{0, ""}, {3, ""}, {4, "Main"}, {7, "Main"}}, {3, 7}},
};
INSTANTIATE_TEST_SUITE_P(Heap, HeapTrimScheduleTest, ::testing::ValuesIn(kTrimCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
