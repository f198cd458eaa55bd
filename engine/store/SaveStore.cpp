/*
 * Stores typed key/value records in an SQLite file and falls back to memory when the file cannot
 * be used. Open or OpenReadOnly must come first, since both clear whatever was staged; Open checks
 * the file, moves an unusable one aside and loads its rows into the committed map. Setters only
 * fill the staged map, which reads consult before committed; Commit writes the staged values in
 * one transaction and then folds them into committed. A null db handle marks the memory-only
 * state. SaveTransaction edits the same staged map and puts the earlier values back unless its
 * Commit was called.
 */
#include "engine/store/Store.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Core.h"
#include "engine/store/detail/SaveStoreImpl.h"

namespace fs = std::filesystem;

namespace eng {
namespace detail {

// A failed prepare leaves stmt_ null and the code in prepareCode_, so callers must check ok()
// before stepping. The destructor can run either way, because finalizing a null statement does
// nothing.
Statement::Statement(sqlite3* db, const char* sql) {
    prepareCode_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (prepareCode_ != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

std::string Statement::ColumnText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // The byte count is asked for after the text, so it matches the UTF-8 form, and it keeps text
    // with embedded zero bytes whole. An SQL NULL becomes an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Returns the first column of the first row. A query without rows counts as success with empty
// text, so rcOut is the only way to tell an error from an empty answer.
std::string QueryText(sqlite3* db, const char* sql, int* rcOut) {
    Statement st(db, sql);
    int rc = st.prepareCode();
    std::string out;
    if (st.ok()) {
        rc = st.Step();
        if (rc == SQLITE_ROW) {
            out = st.ColumnText(0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rcOut) *rcOut = rc;
    return out;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string s = sqlite3_errstr(rc);
    if (db) {
        const char* m = sqlite3_errmsg(db);
        // The connection's message is added only when it says more than the generic text for the
        // code.
        if (m && s != m) s += std::string(" (") + m + ")";
    }
    return s;
}

// Runs body between BEGIN and COMMIT; body returns SQLITE_OK to commit, and another code to undo
// everything. IMMEDIATE takes the write lock at the start, so a competing writer is met here and
// not halfway through the body.
StoreResult WriteTransaction(sqlite3* db, const std::function<int()>& body) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return {false, ErrorText(db, rc)};
    rc = body();
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        // The text is built before the ROLLBACK, because a further call on the connection replaces
        // its error message.
        StoreResult r{false, ErrorText(db, rc)};
        // A failed COMMIT can leave the transaction open; a failed statement
        // always does. Either way nothing of it may reach the file.
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return r;
    }
    return {};
}

// Relies on the variant's alternatives standing in the same order as the SaveValueType
// enumerators; reordering one without the other mislabels values.
SaveValueType TypeOfValue(const SaveValue& v) { return static_cast<SaveValueType>(v.index()); }

bool IsCorruptCode(int rc) {
    // Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

namespace {
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

// Renames the database and its side files so that a new one can start at path. Returns the new
// name, or an empty string with *error set when the main file could not be renamed; error must not
// be null.
std::string MoveAside(const std::string& path, std::string* error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // The time stamp counts whole seconds, so a second move within the same second gets "-2", the
    // next "-3". The "-wal" name is tested too, so that moving the log does not replace one left
    // by an earlier move.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        *error = ec.message();
        return "";
    }
    // The log and journal must follow the main file under its new name: SQLite finds them by name,
    // and a stale one left at path would be taken for part of the new database. Failures here are
    // not reported.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
    }
    std::error_code e3;
    fs::remove(path + "-shm", e3);  // an index rebuilt from the WAL; stale once the WAL moved
    return target;
}

}  // namespace detail

namespace {

constexpr const char* kTag = "save";
// Marks the file as ours ("SWSH"), so that a database of another program at
// our path is recognised as not being a save store.
constexpr int kApplicationId = 0x53575348;
// Written to user_version on each successful open; a file with a higher number is refused by
// TryOpen.
constexpr int kSchemaVersion = 1;

// Indexed by SaveValueType, so the order must match the enum. The words are also stored in the
// type column, so changing one makes existing rows of that type unreadable.
const char* kTypeTags[] = {"bool", "int64", "double", "string"};

std::optional<SaveValueType> TypeFromTag(std::string_view tag) {
    for (int i = 0; i < 4; ++i)
        if (tag == kTypeTags[i]) return static_cast<SaveValueType>(i);
    return std::nullopt;
}

// The kind decides what Open does next. Corrupt moves the file aside and tries once more,
// CannotWrite goes to memory but still tries to read the old record, and CannotRead goes to memory
// with an empty record.
enum class Attempt { Ok, Corrupt, CannotRead, CannotWrite };
struct AttemptResult {
    Attempt kind = Attempt::Ok;
    std::string reason;
    // True when there was no file, or an empty one, before the attempt.
    bool created = false;
};

// Our tables, exactly as this version writes them. A table of the same name
// with other columns means the file belongs to something else.
struct TableSpec {
    const char* name;
    const char* create;
    std::vector<std::string> columns;
};
const TableSpec kTables[] = {
    {"save_values",
     "CREATE TABLE IF NOT EXISTS save_values(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
     {"key", "type", "value"}},
    {"preferences",
     "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
     {"key", "value"}},
};

// Checks an existing table against its spec; "" if it matches or is absent.
std::string CheckTable(sqlite3* db, const TableSpec& spec, int* rcOut) {
    std::string sql = std::string("PRAGMA table_info(") + spec.name + ")";
    detail::Statement st(db, sql.c_str());
    *rcOut = st.prepareCode();
    if (!st.ok()) return detail::ErrorText(db, *rcOut);
    std::vector<std::string> cols;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) cols.push_back(st.ColumnText(1));
    *rcOut = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (*rcOut != SQLITE_OK) return detail::ErrorText(db, rc);
    // An absent table gives no rows and passes, since TryOpen creates it later.
    if (cols.empty() || cols == spec.columns) return "";
    return std::string("table ") + spec.name + " has columns of another program";
}

}  // namespace

const char* ToString(SaveValueType type) { return kTypeTags[static_cast<int>(type)]; }

const char* ToString(StoreOpenStatus status) {
    switch (status) {
        case StoreOpenStatus::Opened: return "opened";
        case StoreOpenStatus::Created: return "created";
        case StoreOpenStatus::RecoveredCorrupt: return "recovered from a corrupt file";
        case StoreOpenStatus::MemoryOnly: return "memory only";
    }
    return "?";
}

// Uses an absolute XDG_DATA_HOME, otherwise .local/share under HOME, or under the working
// directory when HOME is unset or empty. A directory that cannot be created is only logged and the
// path is returned all the same, so the failure surfaces when the store is opened.
std::string DefaultDataDir() {
    fs::path dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / "swish";
    } else {
        const char* home = std::getenv("HOME");
        dir = fs::path(home && *home ? home : ".") / ".local" / "share" / "swish";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Warning(kTag, "cannot create data directory " + dir.string() + ": " + ec.message());
    return dir.string();
}

// ---------------------------------------------------------------- Impl

const detail::SaveValue* SaveStore::Impl::Find(std::string_view key) const {
    if (auto it = staged.find(key); it != staged.end()) return &it->second;
    if (auto it = committed.find(key); it != committed.end()) return &it->second;
    return nullptr;
}

void SaveStore::Impl::CloseDb() {
    // The v2 call accepts a connection whose statements are not finalized yet and frees it once
    // they are. TryOpen depends on this when it closes while its schema query is still in scope.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

namespace {

// Reads every row of save_values into out. Rows whose type tag or stored
// value does not make sense are reported and left out (and left in the file).
int LoadValues(sqlite3* db, std::map<std::string, detail::SaveValue, std::less<>>& out) {
    // On an error, out may already hold the rows read so far; callers clear it or pass a map they
    // can throw away.
    detail::Statement st(db, "SELECT key, type, value FROM save_values");
    if (!st.ok()) return st.prepareCode();
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        std::string key = st.ColumnText(0);
        std::string tag = st.ColumnText(1);
        // Asked before the value is fetched, because fetching it as another type may convert it
        // and make the reported type meaningless.
        const int storage = sqlite3_column_type(st.get(), 2);
        auto type = TypeFromTag(tag);
        bool good = type.has_value();
        if (good) {
            switch (*type) {
                case SaveValueType::Bool: {
                    good = storage == SQLITE_INTEGER;
                    const int64_t v = sqlite3_column_int64(st.get(), 2);
                    // Other integers are rejected and not read as true: a row tagged "bool" that
                    // holds 2 is reported and skipped.
                    good = good && (v == 0 || v == 1);
                    if (good) out[key] = v != 0;
                    break;
                }
                case SaveValueType::Int64:
                    good = storage == SQLITE_INTEGER;
                    if (good) out[key] = static_cast<int64_t>(sqlite3_column_int64(st.get(), 2));
                    break;
                case SaveValueType::Double:
                    // An integer is a valid double here, so a stored 3 loads as 3.0; text or NULL
                    // is not.
                    good = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER;
                    if (good) out[key] = sqlite3_column_double(st.get(), 2);
                    break;
                case SaveValueType::String:
                    good = storage == SQLITE_TEXT;
                    if (good) out[key] = st.ColumnText(2);
                    break;
            }
        }
        if (!good)
            Log::Warning(kTag, "save store row '" + key + "' (type '" + tag + "') holds an unreadable value: ignored");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// One attempt at opening the file for reading and writing.
AttemptResult TryOpen(SaveStore::Impl& im) {
    AttemptResult r;
    std::error_code ec;
    const bool existed = fs::exists(im.path, ec);
    if (existed && !fs::is_regular_file(im.path, ec)) {
        r.kind = Attempt::CannotWrite;
        r.reason = "it is not a regular file";
        return r;
    }
    if (existed && access(im.path.c_str(), R_OK) != 0) {
        // Unreadable is not corrupt: the record may be fine (a permission
        // slip), so the file stays where it is.
        r.kind = Attempt::CannotRead;
        r.reason = std::string("the file cannot be read: ") + std::strerror(errno);
        return r;
    }
    if (existed && access(im.path.c_str(), W_OK) != 0) {
        r.kind = Attempt::CannotWrite;
        r.reason = "the file is read-only";
        return r;
    }
    // SQLite treats a zero-length file as a new database, so it counts as created and not as
    // opened.
    r.created = !existed || fs::file_size(im.path, ec) == 0;

    int rc = sqlite3_open_v2(im.path.c_str(), &im.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Ends the attempt on an SQLite error. The reason must be composed before CloseDb, since the
    // message belongs to the connection; a failed open can also leave a handle that needs closing.
    auto fail = [&](int code, std::string what) {
        r.kind = detail::IsCorruptCode(code) ? Attempt::Corrupt : Attempt::CannotWrite;
        r.reason = std::move(what) + ": " + detail::ErrorText(im.db, code);
        im.CloseDb();
        return r;
    };
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(im.db, 1);
    // Set before the first read, so that a lock held briefly by another connection is waited for
    // instead of failing the integrity check.
    sqlite3_busy_timeout(im.db, im.settings.busyTimeoutMs);

    // Reading the header: a file that is not a database fails here.
    std::string check = detail::QueryText(im.db, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
    // Only the first row is looked at: it is "ok" for a sound file and the first problem found
    // otherwise.
    if (check != "ok") {
        r.kind = Attempt::Corrupt;
        r.reason = "the database is malformed (" + check + ")";
        im.CloseDb();
        return r;
    }
    const std::string appId = detail::QueryText(im.db, "PRAGMA application_id", &rc);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the header");
    // Zero means no id was ever set, as in a new file or in one whose program does not mark its
    // files. The table checks below catch the second case.
    if (appId != "0" && appId != std::to_string(kApplicationId)) {
        r.kind = Attempt::Corrupt;
        r.reason = "it is the database of another program (application id " + appId + ")";
        im.CloseDb();
        return r;
    }
    const std::string version = detail::QueryText(im.db, "PRAGMA user_version", &rc);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the header");
    // A new file reports 0 and passes. A higher version counts as Corrupt, so the file is moved
    // aside whole and not altered by this version.
    if (std::atoi(version.c_str()) > kSchemaVersion) {
        r.kind = Attempt::Corrupt;
        r.reason = "it was written by a newer version (schema " + version + ")";
        im.CloseDb();
        return r;
    }
    // Tables of another program mean the file is not ours, whatever its id.
    {
        detail::Statement st(
            im.db,
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\' AND name NOT IN ('save_values', 'preferences') LIMIT 1");
        if (!st.ok()) return fail(st.prepareCode(), "cannot read the schema");
        rc = st.Step();
        if (rc == SQLITE_ROW) {
            r.kind = Attempt::Corrupt;
            r.reason = "it is the database of another program (table " + st.ColumnText(0) + ")";
            im.CloseDb();
            return r;
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the schema");
    }
    for (const TableSpec& t : kTables) {
        std::string bad = CheckTable(im.db, t, &rc);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        if (!bad.empty()) {
            r.kind = Attempt::Corrupt;
            r.reason = "wrong schema: " + bad;
            im.CloseDb();
            return r;
        }
    }

    // The journal mode must be set outside a transaction; SQLite answers with
    // the mode it actually uses.
    // A change of mode needs the file to itself and SQLite may answer BUSY
    // without waiting, so it is asked only when needed and retried within
    // the busy timeout.
    const char* wantedMode = im.settings.writeAheadLog ? "wal" : "delete";
    im.journalMode = detail::QueryText(im.db, "PRAGMA journal_mode", &rc);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the journal mode");
    if (im.journalMode != wantedMode) {
        const std::string wanted = std::string("PRAGMA journal_mode=") + wantedMode;
        // Counts only its own sleeps. With a timeout of 25 ms it asks at 0, 10, 20 and 30, then
        // gives up, so there are four tries.
        for (int waited = 0;; waited += 10) {
            im.journalMode = detail::QueryText(im.db, wanted.c_str(), &rc);
            if ((rc & 0xff) != SQLITE_BUSY || waited >= im.settings.busyTimeoutMs) break;
            sqlite3_sleep(10);
        }
        if (rc != SQLITE_OK) return fail(rc, "cannot set the journal mode");
    }
    // A refused log is not an error: SQLite answers with the mode it kept, and the store works on
    // with that.
    if (im.settings.writeAheadLog && im.journalMode != "wal")
        Log::Info(kTag, "save store uses journal mode '" + im.journalMode + "' (write-ahead log refused)");
    // With a write-ahead log, FULL syncs the log on each commit; NORMAL could lose the latest
    // commits in a power failure.
    rc = detail::Exec(im.db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous mode");

    // A real write proves the file and its directory can take commits.
    StoreResult w = detail::WriteTransaction(im.db, [&] {
        for (const TableSpec& t : kTables)
            if (int c = detail::Exec(im.db, t.create); c != SQLITE_OK) return c;
        // The marks go in only after the checks above, so a file that belongs to another program
        // is not stamped with our id.
        const std::string ids = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion);
        return detail::Exec(im.db, ids.c_str());
    });
    if (!w) {
        r.kind = Attempt::CannotWrite;
        r.reason = "cannot write: " + w.message;
        im.CloseDb();
        return r;
    }
    if (im.settings.maxFileBytes > 0) {
        const int64_t pageSize = std::atoll(detail::QueryText(im.db, "PRAGMA page_size").c_str());
        // Rounds down to whole pages: 1,000,000 bytes with 4096-byte pages gives 244 pages. The
        // floor of 1 covers a limit smaller than one page. SQLite does not lower the limit below
        // the file's present size, so an already larger file still opens.
        const int64_t pages = pageSize > 0 ? std::max<int64_t>(1, im.settings.maxFileBytes / pageSize) : 1;
        detail::QueryText(im.db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
    }
    rc = LoadValues(im.db, im.committed);
    if (rc != SQLITE_OK) {
        // Drops the rows read before the error, so that a half-loaded record is not mistaken for
        // the whole one.
        im.committed.clear();
        return fail(rc, "cannot read the values");
    }
    return r;
}

// Reads what can be read from a file we may not write, for a memory-only store.
void TryReadOnly(SaveStore::Impl& im) {
    std::error_code ec;
    if (!fs::is_regular_file(im.path, ec)) return;
    auto read = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            // Rows go into a local map first, so a failed read leaves committed as it was.
            std::map<std::string, detail::SaveValue, std::less<>> values;
            if (LoadValues(db, values) == SQLITE_OK) {
                im.committed = std::move(values);
                ok = true;
            }
        }
        // Needed after a failed open too, which can still hand back a connection; closing null
        // does nothing.
        sqlite3_close_v2(db);
        return ok;
    };
    // A WAL database in a directory we cannot write cannot make its shared
    // memory file; read it as an immutable file then (a WAL left behind by a
    // crash is not seen that way, the main file still is).
    if (read(im.path, SQLITE_OPEN_READONLY)) return;
    char* uri = sqlite3_mprintf("file:%s?immutable=1", fs::absolute(im.path, ec).c_str());
    std::string name = uri ? uri : "";
    sqlite3_free(uri);
    // Without the URI flag SQLite would take the whole string as a file name and ignore the
    // immutable option.
    if (!name.empty()) read(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

}  // namespace

// ---------------------------------------------------------------- SaveStore

SaveStore::SaveStore() : impl_(std::make_unique<Impl>()) {}
// Closing does not commit: changes still staged at this point are lost.
SaveStore::~SaveStore() { Close(); }

// Leaves the store usable whatever happens: problems with the file end in MemoryOnly, with the
// cause in message. Only the Corrupt case renames the existing file. Any earlier session is closed
// first and its uncommitted changes go with it.
StoreOpenResult SaveStore::Open(const std::string& path, const SaveStoreSettings& settings) {
    Close();
    Impl& im = *impl_;
    im.path = path;
    im.settings = settings;
    im.open = true;
    StoreOpenResult result;
    result.path = path;

    // Common exit for a file that cannot be written. It closes the handle first, so that
    // persistent() turns false, then loads what a read-only look at the file gives.
    auto memoryOnly = [&](const std::string& why) {
        im.CloseDb();
        im.journalMode.clear();
        TryReadOnly(im);
        result.status = StoreOpenStatus::MemoryOnly;
        result.message = "save store " + path + " cannot be written (" + why +
                         "): keeping the record in memory only, it will not be saved";
        Log::Warning(kTag, result.message);
        im.reportedMemoryOnly = true;
        return result;
    };

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return memoryOnly("cannot create its directory: " + ec.message());
    }

    AttemptResult a = TryOpen(im);
    if (a.kind == Attempt::Corrupt) {
        std::string err;
        const std::string aside = detail::MoveAside(path, &err);
        if (aside.empty()) return memoryOnly(a.reason + ", and it cannot be moved aside: " + err);
        result.movedAsidePath = aside;
        // The integrity check can answer with several lines; joining them keeps the message on one
        // line.
        for (char& c : a.reason)
            if (c == '\n') c = ' ';
        result.message = "save store " + path + " is unusable (" + a.reason + "): moved it aside to " + aside +
                         ", starting from an empty store";
        Log::Warning(kTag, result.message);
        im.committed.clear();
        // The old file is gone from path, so this attempt normally creates a fresh one. There is
        // no third try: a second failure, even Corrupt, ends in memory only.
        AttemptResult again = TryOpen(im);
        if (again.kind != Attempt::Ok) {
            StoreOpenResult r = memoryOnly(again.reason);
            r.movedAsidePath = aside;
            return r;
        }
        result.status = StoreOpenStatus::RecoveredCorrupt;
        return result;
    }
    if (a.kind == Attempt::CannotWrite) return memoryOnly(a.reason);
    // No read-only load is tried here, as reading is what failed; the record starts empty.
    if (a.kind == Attempt::CannotRead) {
        im.CloseDb();
        im.journalMode.clear();
        result.status = StoreOpenStatus::MemoryOnly;
        result.message = "save store " + path + " cannot be read (" + a.reason +
                         "): left where it is; keeping the record in memory only, it will not be saved";
        Log::Warning(kTag, result.message);
        im.reportedMemoryOnly = true;
        return result;
    }
    result.status = a.created ? StoreOpenStatus::Created : StoreOpenStatus::Opened;
    return result;
}

// Does not write, create or move the file. The status is MemoryOnly even when the load worked, and
// a failed load leaves the record empty without a message of its own.
StoreOpenResult SaveStore::OpenReadOnly(const std::string& path, const std::string& why) {
    Close();
    Impl& im = *impl_;
    im.path = path;
    im.open = true;
    TryReadOnly(im);
    StoreOpenResult result;
    result.path = path;
    result.status = StoreOpenStatus::MemoryOnly;
    result.message = "save store " + path + " is not written by this run (" + why +
                     "): its record is read, changes are kept in memory only";
    Log::Warning(kTag, result.message);
    im.reportedMemoryOnly = true;
    return result;
}

// Safe to call again when already closed. The path is kept, so path() still names the last file.
// Clearing reportedMismatch lets type warnings appear again in the next session.
void SaveStore::Close() {
    Impl& im = *impl_;
    im.CloseDb();
    im.open = false;
    im.journalMode.clear();
    im.committed.clear();
    im.staged.clear();
    im.stagedMax.clear();
    im.reportedMismatch.clear();
    im.reportedMemoryOnly = false;
}

bool SaveStore::isOpen() const { return impl_->open; }
// The handle stays set only when TryOpen passed all its steps, including the trial write, as its
// failing paths close it.
bool SaveStore::persistent() const { return impl_->db != nullptr; }
const std::string& SaveStore::path() const { return impl_->path; }
const std::string& SaveStore::journalMode() const { return impl_->journalMode; }

bool SaveStore::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

std::optional<SaveValueType> SaveStore::TypeOf(std::string_view key) const {
    const detail::SaveValue* v = impl_->Find(key);
    if (!v) return std::nullopt;
    return detail::TypeOfValue(*v);
}

namespace {
// Reads without converting between types: a key that holds an int64 and is read as a double counts
// as absent.
template <class T>
std::optional<T> GetTyped(const SaveStore::Impl& im, std::string_view key, SaveValueType wanted) {
    const detail::SaveValue* v = im.Find(key);
    if (!v) return std::nullopt;
    if (const T* t = std::get_if<T>(v)) return *t;
    // One warning per key and wanted type until Close, so a read repeated every frame does not
    // flood the log.
    const auto mark = std::make_pair(std::string(key), static_cast<int>(wanted));
    if (im.reportedMismatch.insert(mark).second)
        Log::Warning(kTag, "save key '" + std::string(key) + "' holds a " + ToString(detail::TypeOfValue(*v)) +
                               ", read as " + ToString(wanted) + ": treated as absent");
    return std::nullopt;
}
}  // namespace

// A stored false comes back as a present optional holding false, so callers must test for presence
// and not just truth.
std::optional<bool> SaveStore::GetBool(std::string_view key) const {
    return GetTyped<bool>(*impl_, key, SaveValueType::Bool);
}
std::optional<int64_t> SaveStore::GetInt64(std::string_view key) const {
    return GetTyped<int64_t>(*impl_, key, SaveValueType::Int64);
}
std::optional<double> SaveStore::GetDouble(std::string_view key) const {
    return GetTyped<double>(*impl_, key, SaveValueType::Double);
}
std::optional<std::string> SaveStore::GetString(std::string_view key) const {
    return GetTyped<std::string>(*impl_, key, SaveValueType::String);
}

// Lists each key once: a staged key is added only if committed lacks it. The final sort is needed
// because the new staged keys were appended after the committed ones.
std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : impl_->committed) out.push_back(k);
    for (auto& [k, v] : impl_->staged)
        if (!impl_->committed.count(k)) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void SaveStore::SetBool(std::string_view key, bool value) {
    impl_->staged[std::string(key)] = value;
    impl_->stagedMax.erase(std::string(key));
}
void SaveStore::SetInt64(std::string_view key, int64_t value) {
    impl_->staged[std::string(key)] = value;
    // A plain set cancels an earlier SetInt64Max on the same key, so Commit overwrites the stored
    // value even with a smaller one.
    impl_->stagedMax.erase(std::string(key));
}
// Only marks the key; the comparison with the stored value waits for Commit. Until then a read
// returns the value given here.
void SaveStore::SetInt64Max(std::string_view key, int64_t value) {
    impl_->staged[std::string(key)] = value;
    impl_->stagedMax.insert(std::string(key));
}
void SaveStore::SetDouble(std::string_view key, double value) {
    // SQLite turns NaN into NULL, which LoadValues would reject as unreadable. A value staged
    // earlier for this key stays staged.
    if (std::isnan(value)) {
        Log::Error(kTag, "save key '" + std::string(key) + "': NaN cannot be stored, value ignored");
        return;
    }
    impl_->staged[std::string(key)] = value;
    impl_->stagedMax.erase(std::string(key));
}
void SaveStore::SetString(std::string_view key, std::string value) {
    impl_->stagedMax.erase(std::string(key));
    impl_->staged[std::string(key)] = std::move(value);
}

// Committed values are untouched, so reads fall back to them.
void SaveStore::Discard() {
    impl_->staged.clear();
    impl_->stagedMax.clear();
}
bool SaveStore::hasPendingChanges() const { return !impl_->staged.empty(); }

// Writes all staged values or none. After a failure they stay staged, so a later call can try
// again.
StoreResult SaveStore::Commit() {
    Impl& im = *impl_;
    if (!im.open) return {false, "the save store is not open"};
    // The type test comes first because the memory-only branch below calls std::get<int64_t> on
    // the value once this is true.
    const auto isMax = [&](const std::string& key, const detail::SaveValue& v) {
        return std::holds_alternative<int64_t>(v) && im.stagedMax.count(key) != 0;
    };
    if (!im.db) {
        // Memory-only: the values are the record now; the failure was logged at open.
        for (auto& [k, v] : im.staged) {
            const auto it = im.committed.find(k);
            // Null when the key is absent or holds another type, and then the staged value wins.
            // With 9 held, a growing 5 is skipped and a growing 12 replaces it.
            const int64_t* held = it != im.committed.end() ? std::get_if<int64_t>(&it->second) : nullptr;
            if (isMax(k, v) && held && *held > std::get<int64_t>(v)) continue;
            im.committed[k] = std::move(v);
        }
        im.staged.clear();
        im.stagedMax.clear();
        // Reported as a failure because nothing reached the disk, though the values are now part
        // of the record in memory.
        return {false, "the save store is in memory only"};
    }
    if (im.staged.empty()) return {};
    std::map<std::string, int64_t> merged;  // what the file holds for the growing values after the commit
    StoreResult r = detail::WriteTransaction(im.db, [&] {
        detail::Statement put(im.db,
                              "INSERT INTO save_values(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        // The larger of the file's and ours; a value of another type is replaced.
        detail::Statement grow(im.db,
                               "INSERT INTO save_values(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = CASE WHEN "
                               "save_values.type = 'int64' AND typeof(save_values.value) = 'integer' "
                               "THEN MAX(save_values.value, excluded.value) ELSE excluded.value END");
        detail::Statement read(im.db, "SELECT value FROM save_values WHERE key = ?1");
        if (!put.ok()) return put.prepareCode();
        if (!grow.ok()) return grow.prepareCode();
        if (!read.ok()) return read.prepareCode();
        merged.clear();
        for (auto& [key, value] : im.staged) {
            detail::Statement& st = isMax(key, value) ? grow : put;
            // SQLite refuses new bindings on a statement that has been stepped and not reset, and
            // both statements are reused across keys.
            st.Reset();
            st.BindText(1, key);
            st.BindText(2, ToString(detail::TypeOfValue(value)));
            std::visit(
                [&](auto&& v) {
                    using V = std::decay_t<decltype(v)>;
                    // Bools and int64s are both stored as integers; the type column written above
                    // is what tells them apart on loading.
                    if constexpr (std::is_same_v<V, bool>) st.BindInt64(3, v ? 1 : 0);
                    else if constexpr (std::is_same_v<V, int64_t>) st.BindInt64(3, v);
                    else if constexpr (std::is_same_v<V, double>) st.BindDouble(3, v);
                    else st.BindText(3, v);
                },
                value);
            if (int rc = st.Step(); rc != SQLITE_DONE) return rc;
            if (&st == &grow) {
                read.Reset();
                read.BindText(1, key);
                // Read inside the same transaction, so it sees the row just written and no other
                // writer can change it in between. If the file held 12 and ours is 9, the row
                // stays 12 and merged records 12.
                if (read.Step() == SQLITE_ROW) merged[key] = sqlite3_column_int64(read.get(), 0);
            }
        }
        return SQLITE_OK;
    });
    if (!r) {
        r.message = "save to " + im.path + " failed: " + r.message + "; the previous save is kept";
        Log::Error(kTag, r.message);
        return r;
    }
    for (auto& [k, v] : im.staged) im.committed[k] = std::move(v);
    // Must follow the loop above, which put our own number in committed; this replaces it with the
    // one the file really holds.
    for (auto& [k, v] : merged) im.committed[k] = v;
    im.staged.clear();
    im.stagedMax.clear();
    return r;
}

// ---------------------------------------------------------------- SaveTransaction

struct SaveTransaction::Snapshot {
    std::map<std::string, detail::SaveValue, std::less<>> staged;
};

SaveTransaction::SaveTransaction(SaveStore& store)
    : store_(store), before_(std::make_unique<Snapshot>(Snapshot{store.impl_->staged})) {}

// Puts the staged values back when Commit was never called. This also undoes values set directly
// on the store in the meantime. The store must outlive the transaction.
SaveTransaction::~SaveTransaction() {
    if (!done_) store_.impl_->staged = std::move(before_->staged);
}

// The setters write straight to the store, so its getters see the new values before Commit.
SaveTransaction& SaveTransaction::SetBool(std::string_view key, bool value) {
    store_.SetBool(key, value);
    return *this;
}
SaveTransaction& SaveTransaction::SetInt64(std::string_view key, int64_t value) {
    store_.SetInt64(key, value);
    return *this;
}
SaveTransaction& SaveTransaction::SetDouble(std::string_view key, double value) {
    store_.SetDouble(key, value);
    return *this;
}
SaveTransaction& SaveTransaction::SetString(std::string_view key, std::string value) {
    store_.SetString(key, std::move(value));
    return *this;
}

StoreResult SaveTransaction::Commit() {
    // Set before the result is known, so after a failed commit the destructor leaves the values
    // staged for a retry.
    done_ = true;
    // Commits everything staged in the store, including changes made before this transaction
    // began.
    return store_.Commit();
}

}  // namespace eng
