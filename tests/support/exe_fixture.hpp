// Crafted QXW.EXE files on drive D: for the exchange tests, and what the tests
// read back from them.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "app/option_block.hpp"
#include "exchange/exe_read.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/drive_fixture.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tools/sample_exe_image.hpp"

class ExeFixture : public DriveFixture {
protected:
    // The current directory and PATH are the test's own, so that no QXW.EXE
    // of the user's stands in for a missing one: `here` is the process's
    // directory (empty), `path_dir` alone is on PATH (empty).
    ScratchDir elsewhere;
    std::string here = elsewhere.file("here"), path_dir = elsewhere.file("bin");
    std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string first_cwd = std::filesystem::current_path().string();

    void SetUp() override {
        DriveFixture::SetUp();
        mkdir(here.c_str(), 0755);
        mkdir(path_dir.c_str(), 0755);
        ASSERT_EQ(chdir(here.c_str()), 0);
        setenv("PATH", path_dir.c_str(), 1);
        sim::reset();
        current_options = builtin_options;
        std::strcpy(target_path, "QXW.EXE");
        std::strcpy(target_version, "----");
        version_mismatch = 0;
    }
    void TearDown() override {
        current_options = builtin_options;
        setenv("PATH", saved_path.c_str(), 1);
        DriveFixture::TearDown();
        // A test that runs SetUp again must not leave the process in `here`.
        EXPECT_EQ(chdir(first_cwd.c_str()), 0);
    }

    // Writes the image as D:\<name> and returns it.
    std::string put_exe(const std::string& image, const std::string& name = "QXW.EXE") const {
        write_host_file(host(name), image);
        return image;
    }
    std::string file_bytes(const std::string& name = "QXW.EXE") const { return read_host_file(host(name)); }

    // A record that differs from the built-in one in every word and text.
    static OptionBlock odd_record() {
        OptionBlock block;
        auto* bytes = reinterpret_cast<unsigned char*>(&block);
        for (unsigned i = 0; i < sizeof block; ++i) bytes[i] = static_cast<unsigned char>(0x5A ^ (i * 13));
        return block;
    }

    static std::size_t block_offset(const std::string& image, const SampleExeShape& shape) {
        return image.find("QXW FLAGS") + 9 + shape.gap.size() + 2;
    }
    static bool block_at(const std::string& image, std::size_t offset, const OptionBlock& block) {
        return image.size() >= offset + sizeof block && std::memcmp(image.data() + offset, &block, sizeof block) == 0;
    }
    // The 16-bit wrapping sum of all words, an odd last byte as a word with high byte 0.
    static unsigned all_words_sum(const std::string& image) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < image.size(); ++i)
            sum = (sum + (i & 1 ? static_cast<unsigned char>(image[i]) << 8 : static_cast<unsigned char>(image[i]))) &
                  0xFFFF;
        return sum;
    }
};
