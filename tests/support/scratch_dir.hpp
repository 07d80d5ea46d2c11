// A scratch directory for a test: a fresh temporary host directory, removed
// with everything in it when the test is done. Shared by the utility's and
// the print program's tests.
#pragma once
#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names in the directory.
    std::vector<std::string> names() const;

private:
    std::string path_;
};
