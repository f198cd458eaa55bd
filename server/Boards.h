// The boards this server keeps, and which result of a replay each ranks.
#pragma once

#include <string>
#include <vector>

namespace boards {

struct BoardDef {
    std::string id;  // as the game's services name it
    std::string title;
    std::string claim;  // the result of a replay this board ranks, by the replay's name for it
};

inline const std::vector<BoardDef>& KnownBoards() {
    static const std::vector<BoardDef> boards = {
        {"swish.board.arcade", "Arcade", "arcadeScore"},
        {"swish.board.metres", "Distance", "distanceMetres"},
    };
    return boards;
}

inline const BoardDef* FindBoard(const std::string& id) {
    for (const BoardDef& b : KnownBoards())
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace boards
