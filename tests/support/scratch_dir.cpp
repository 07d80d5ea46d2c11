// The scratch directory: made with mkdtemp, removed as a whole.
#include "tests/support/scratch_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchDir::ScratchDir() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/qxset-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // A destructor must not throw, so a failed removal goes into an error code that is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The order is unspecified; sort before comparing.
std::vector<std::string> ScratchDir::names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename());
    return out;
}
