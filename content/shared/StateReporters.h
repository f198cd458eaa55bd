// Exit-state reporters (--state-out) for what the play scenes share: the
// shared play state and the player record; each mode reports its own
// thrower. Each adds one object under its class's name, fields by their own
// names.
#pragma once

#include "content/StateReporter.h"

namespace content {

// "GamePlayDatas": every field.
class GamePlayDatasReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override;
};

// "DataManager": the seven stored fields (when a record exists).
class DataManagerReporter final : public StateReporter {
public:
    void Describe(nlohmann::ordered_json& out) const override;
};

}  // namespace content
