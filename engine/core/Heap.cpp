/*
 * Returns free glibc heap pages to the system and times that with a one-shot countdown.
 */
#include "engine/core/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

bool ReleaseFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool HeapTrimSchedule::Due(std::string_view scene, double now) {
    if (first_ || scene != scene_) {
        first_ = false;
        scene_ = scene;
        // Changes at 10 s and 12 s with a 3 s delay give one trim, at 15 s.
        due_ = now + delay_;
    }
    if (due_ < 0 || now < due_) return false;
    due_ = -1;
    return true;
}

}  // namespace eng
