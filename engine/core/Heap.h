// Giving the allocator's free memory back to the system. glibc keeps what is
// freed inside its heap resident: a scene's objects freed among long-lived
// ones (the window's, the driver's) leave holes that later allocations only
// partly fill, so a windowed session's resident size creeps with every scene
// it loads. Trimming returns the whole pages inside those holes.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Returns the free pages of every heap to the system; false where the
// allocator offers no such call (nothing is done then).
bool ReleaseFreeHeap();

// When to trim: once, a while after each scene change, when the old scene's
// objects and the GPU resources swept after them are freed.
class HeapTrimSchedule {
public:
    explicit HeapTrimSchedule(double delaySeconds = 3) : delay_(delaySeconds) {}
    // Once a frame, with the active scene and a clock in seconds; true when
    // the trim is due in this frame.
    bool Due(std::string_view scene, double now);

private:
    std::string scene_;
    bool first_ = true;
    double due_ = -1;  // < 0: none pending
    double delay_;
};

}  // namespace eng
