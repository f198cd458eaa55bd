/*
 * Chooses the database backend by the URL's prefix, passing SQLite the bare path and PostgreSQL
 * the whole URL, and throws StoreError for anything else.
 */
#include "server/BoardStore.h"

namespace boards {

std::unique_ptr<BoardStore> OpenBoardStore(const std::string& url, int connections) {
    // Searching backwards from position 0 can match only at the start.
    const auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (starts("sqlite:")) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StoreError("sqlite: needs a file path (sqlite:PATH)");
        return OpenSqliteBoardStore(path, connections);
    }
    if (starts("postgresql://") || starts("postgres://")) return OpenPostgresBoardStore(url, connections);
    throw StoreError("--db takes sqlite:PATH or postgresql://...");
}

}  // namespace boards
