// The files a run writes (--state-out, --log, --screenshot), checked before
// the run starts so that a bad path does not cost the whole run.
#pragma once

#include <string>

namespace app {

// Whether path can be opened for writing (created if missing; an existing
// file is left as it is and one made only for the check is removed). On
// failure prints "swish: OPTION: cannot write PATH: reason" and returns false.
bool CheckOutputWritable(const char* option, const std::string& path);

}  // namespace app
