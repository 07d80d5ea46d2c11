// Scratch directories of the checks, one per name, removed when the process ends.
#include "fuzz/checks/scratch_dir.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// Makes a uniquely named directory per name and removes it with its contents on destruction; the
// map in scratch_directory owns them until normal process exit.
struct Scratch {
    std::string path;
    explicit Scratch(const char* name) {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/qxset-fuzz-" + std::to_string(getpid()) + "-" + name + "-XXXXXX";
        char real[PATH_MAX];
        // Symbolic links are resolved because write_guard compares real paths.
        if (!mkdtemp(pattern.data()) || !realpath(pattern.c_str(), real)) std::abort();
        path = real;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

}  // namespace

const std::string& scratch_directory(const char* name) {
    static std::map<std::string, Scratch> made;
    auto it = made.find(name);
    // Built in place, as a Scratch cannot be copied; map nodes do not move, so references returned
    // earlier stay valid.
    if (it == made.end()) it = made.try_emplace(name, name).first;
    return it->second.path;
}
