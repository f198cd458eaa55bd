#include "app/StateOut.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/replay/GameSession.h"

namespace app {

bool WriteStateOut(eng::World& world, const std::string& path) {
    const nlohmann::ordered_json j = content::StateReport(world);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        eng::Log::Error("app", "cannot write --state-out file " + path);
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
