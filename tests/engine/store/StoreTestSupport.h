// Shared by the store tests: a temporary directory and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace eng::test {

// Creates a directory of its own for each object and deletes it with everything inside when the
// object goes.
class TempDir {
public:
    TempDir() {
        // Needs a modifiable string, since mkdtemp replaces the X characters in place.
        std::string tmpl = (std::filesystem::temp_directory_path() / "swish-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made the directory read-only, so the owner's rights come back before
        // deletion. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects log lines while it lives. The sink captures this, so the object must stay at one
// address until the destructor removes it.
class LogRecorder {
public:
    LogRecorder() {
        id_ = Log::AddSink([this](const LogLine& l) { lines.push_back(l); });
    }
    ~LogRecorder() { Log::RemoveSink(id_); }
    std::vector<LogLine> lines;
    std::vector<std::string> WithTag(const std::string& tag) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.tag == tag) out.push_back(l.text);
        return out;
    }

private:
    int id_;
};

// A file that can't be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace eng::test
