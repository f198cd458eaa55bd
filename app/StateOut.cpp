#include "app/StateOut.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"

namespace app {

bool WriteStateOut(eng::World& world, const std::string& path) {
    nlohmann::ordered_json j;
    j["scene"] = world.activeSceneName();
    j["time"] = world.time().unscaledTime;
    j["frames"] = world.time().frameCount;
    content::DescribeState(world, j);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        eng::Log::Error("app", "cannot write --state-out file " + path);
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
