// Replays every saved fuzz input through the check its fuzzer runs: the
// crashes found so far (tests/fuzz_regressions/<target>/) and the seeds the
// fuzzers start from (fuzz/corpus/<target>/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checks.hpp"

namespace {

namespace fs = std::filesystem;
using Check = std::string (*)(const std::uint8_t*, std::size_t);

// Feeds each saved input file to the check function of its fuzz target and expects an empty
// answer. Each test names a target, whose name is also the folder looked up under both source
// trees, and replay passes the files found there one by one to the check.
std::vector<fs::path> saved_inputs(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const char* folder : {"/tests/fuzz_regressions/", "/fuzz/corpus/"}) {
        fs::path dir = std::string(QXSET_SOURCE_DIR) + folder + target;
        // A target may have only one of the two folders, for instance when no crash has been saved
        // for it.
        if (!fs::is_directory(dir)) continue;
        // Names starting with a dot are left out, so hidden housekeeping files are not replayed.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    }
    return inputs;
}

void replay(const std::string& target, Check check) {
    std::vector<fs::path> inputs = saved_inputs(target);
    // Without this a misspelt target would find no files and pass.
    EXPECT_FALSE(inputs.empty()) << "no saved inputs for " << target;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Any text the check returns describes the failure, and the comparison prints it beside
        // the input's path.
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << input;
    }
}

TEST(FuzzReplay, ConsoleDriver) { replay("console_driver", check_console_driver); }
TEST(FuzzReplay, Program) { replay("program", check_program); }
TEST(FuzzReplay, ExeBlock) { replay("exe_block", check_exe_block); }
TEST(FuzzReplay, LineEditor) { replay("line_editor", check_line_editor); }
TEST(FuzzReplay, PrintLayout) { replay("print_layout", check_print_layout); }

}  // namespace
