// Replays the saved inputs of the key decoder's fuzzer (tests/fuzz_regressions/
// key_decoder/ and fuzz/corpus/key_decoder/) through its check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/host_checks/key_decoder_check.hpp"

namespace {

// A file that fails does not stop the replay: the check is an EXPECT and prints the path of the
// input, so one run lists every bad file.
TEST(KeyDecoderFuzzReplay, SavedInputsDecodeAlikeInAnyChunks) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (const char* folder : {"/tests/fuzz_regressions/key_decoder", "/fuzz/corpus/key_decoder"}) {
        fs::path dir = std::string(QXSET_SOURCE_DIR) + folder;
        // A missing folder is skipped, so one of the two is enough for the test to run.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(key_decoder_check::check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
                << entry.path();
            ++replayed;
        }
    }
    // Without this, a wrong source directory or two empty folders would pass with nothing checked.
    EXPECT_GT(replayed, 0);
}

}  // namespace
