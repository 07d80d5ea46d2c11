// Start-up and shut-down: run_path, loading and saving QXSET.ENV in every
// state the file can be in, and the shut-down message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/lifecycle.hpp"
#include "app/option_block.hpp"
#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/backslash_trail.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/sim_test.hpp"

namespace {

// ESC[2J clears the screen, so a message printed ahead of these bytes would be wiped before the
// user could read it.
const std::string shut_down = "\x1b[2J\x1b[>1l\x1b[>5l\x1b[0m";
const std::string write_error = "QXSET.ENV Write error!\n";

// The tests compare a record as raw memory, so each byte of the struct counts, reserved fields
// included.
std::string record_bytes(const OptionBlock& block) {
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// A settings file made of six distinct records.
std::string sample_settings() {
    std::string bytes;
    // Slots get 200 to 205 in one field and 0xBEE0 to 0xBEE5 in a reserved one. A swapped slot
    // then shows up, and so does a reserved field that is not carried through.
    for (int slot = 0; slot < 6; ++slot) {
        OptionBlock b = builtin_options;
        b.chars_per_line = static_cast<std::uint16_t>(200 + slot);
        b.reserved_28 = static_cast<std::uint16_t>(0xBEE0 + slot);
        bytes += record_bytes(b);
    }
    return bytes;
}

class Lifecycle : public ::testing::Test {
protected:
    // dir must stay declared before settings, whose initialiser calls dir.file; members are built
    // in declaration order.
    ScratchDir dir;
    std::string settings = dir.file("QXSET.ENV");

    void SetUp() override { sim::reset(); }
    // Armed faults and drive mappings outlive a test object, so they are undone here, even after a
    // failed assertion, before the next test starts.
    void TearDown() override {
        fault_clear();
        dos_reset_drives();
    }
    // Runs the program from start-up to F10.
    void run_to_f10() {
        // The key is queued before the start because run_program does not return until the program
        // has ended. A failed ASSERT in this helper leaves the helper alone; the calling test goes
        // on.
        sim::push_key(key_f(10));
        ASSERT_TRUE(run_program(dos_path_of(dir.file("QXSET.EXE"))));
    }
    // True when the scratch directory holds any entry besides the settings file, such as a
    // half-written file or a .bad copy.
    bool leftovers() const {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename() != "QXSET.ENV") return true;
        return false;
    }
};

TEST(MakeRunPath, CutsAfterTheLastBackslashAndPrintsTheTrace) {
    // The last two rows are the edge cases: a name without a backslash gives the bare file name,
    // and the dot in the directory B.C must not be taken for the start of an extension.
    struct {
        const char* program;
        const char* expected;
    } cases[] = {{"C:\\TOOLS\\QXSET.EXE", "C:\\TOOLS\\QXSET.ENV"},
                 {"D:\\QXSET.EXE", "D:\\QXSET.ENV"},
                 {"QXSET.EXE", "QXSET.ENV"},
                 {"C:\\A\\B.C\\QX", "C:\\A\\B.C\\QXSET.ENV"}};
    for (auto& c : cases) {
        sim::reset();
        make_run_path(c.program);
        EXPECT_STREQ(run_path, c.expected);
        EXPECT_EQ(sim::output(), std::string("run_path = ") + c.expected + "\n");
    }
}

// A backslash that is the second byte of a double-byte character divides
// nothing: in a directory's name and in the executable's own.
TEST(MakeRunPath, ACharacterEndingInByte5CIsNoBackslash) {
    for (const char* character : backslash_trail_chars) {
        std::string cp932;
        ASSERT_TRUE(cp932_form(character, &cp932)) << character;
        // Checks the test data itself: without 0x5C as second byte the character would prove
        // nothing.
        ASSERT_EQ(cp932[1], '\\') << character;
        sim::reset();
        // The character stands once as the directory and once as the program name. A plain byte
        // search for the last backslash would cut inside the second one and leave its lead byte in
        // the path.
        make_run_path(("C:\\" + cp932 + "\\" + cp932).c_str());
        EXPECT_EQ(std::string(run_path), "C:\\" + cp932 + "\\QXSET.ENV") << character;
    }
}

TEST_F(Lifecycle, FirstRunMakesAllPresetsBuiltInAndWritesTheFile) {
    run_to_f10();
    std::string bytes = read_host_file(settings);
    // Six records of 422 bytes make 2532, the size of a whole file.
    ASSERT_EQ(bytes.size(), 2532u);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(bytes.substr(422 * slot, 422), record_bytes(builtin_options));
    EXPECT_EQ(sim::output().substr(sim::output().size() - shut_down.size()), shut_down);
    EXPECT_FALSE(leftovers());
}

TEST_F(Lifecycle, AnUnchangedFileIsWrittenBackByteForByte) {
    write_host_file(settings, sample_settings());
    run_to_f10();
    EXPECT_EQ(read_host_file(settings), sample_settings());
}

TEST_F(Lifecycle, ShortAndLongFilesAreTakenAsFarAsTheyGo) {
    std::string full = sample_settings();
    // 1000 bytes cover records 0 and 1 (844 bytes) and 156 bytes of record 2. What the file does
    // not reach is zero up to 2110 (5 * 422), where the sixth record starts and holds the built-in
    // values instead.
    write_host_file(settings, full.substr(0, 1000));
    run_to_f10();
    std::string bytes = read_host_file(settings);
    ASSERT_EQ(bytes.size(), 2532u);
    EXPECT_EQ(bytes.substr(0, 1000), full.substr(0, 1000));
    EXPECT_EQ(bytes.substr(1000, 1110), std::string(1110, '\0'));
    EXPECT_EQ(bytes.substr(2110), record_bytes(builtin_options));

    // This cut falls inside the sixth record: 2300 - 2110 = 190, so its first 190 bytes come from
    // the file and the rest stay built-in.
    write_host_file(settings, full.substr(0, 2300));
    run_to_f10();
    bytes = read_host_file(settings);
    EXPECT_EQ(bytes.substr(0, 2300), full.substr(0, 2300));
    EXPECT_EQ(bytes.substr(2300), record_bytes(builtin_options).substr(190));

    // The 500 surplus bytes are not written back.
    write_host_file(settings, full + std::string(500, 'x'));
    run_to_f10();
    EXPECT_EQ(read_host_file(settings), full);
}

// A file that was not taken whole is kept as QXSET.ENV.bad when F10 writes
// the new one (an older .bad goes); a whole one leaves no .bad.
TEST_F(Lifecycle, AFileNotTakenWholeIsKeptBesideTheNewOne) {
    std::string full = sample_settings();
    struct Case {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"empty", "", true},
        {"short", full.substr(0, 1000), true},
        {"one byte short", full.substr(0, 2531), true},
        {"long", full + "x", true},
        {"whole", full, false},
    };
    std::string bad = settings + ".bad";
    for (const Case& c : cases) {
        // An older .bad is planted for each case, so both outcomes can be seen: replaced by the
        // file's bytes, or left untouched.
        write_host_file(bad, "an older one");
        write_host_file(settings, c.bytes);
        run_to_f10();
        EXPECT_EQ(read_host_file(settings).size(), 2532u) << c.name;
        EXPECT_EQ(read_host_file(bad), c.kept ? c.bytes : "an older one") << c.name;
        EXPECT_EQ(sim::output().find(write_error), std::string::npos) << c.name;
        sim::reset();
    }
    // Taken whole on the next run: the .bad stays as it is.
    write_host_file(settings, full.substr(0, 1000));
    // This run writes a full 2532-byte file and moves the short one to .bad. The second run then
    // finds a whole file and must not overwrite that copy.
    run_to_f10();
    sim::reset();
    run_to_f10();
    EXPECT_EQ(read_host_file(bad), full.substr(0, 1000));
}

// When the old file cannot be kept, it is not replaced either.
TEST_F(Lifecycle, AFileThatCannotBeKeptIsNotReplaced) {
    ASSERT_EQ(mkdir((settings + ".bad").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((settings + ".bad/x").c_str(), 0755), 0);  // a directory not empty: no rename over it
    // Three bytes are not a whole file, so F10 has to move them to .bad first, and the directory
    // there blocks that.
    write_host_file(settings, "cut");
    run_to_f10();
    EXPECT_EQ(read_host_file(settings), "cut");
    EXPECT_NE(sim::output().find(write_error), std::string::npos);
}

TEST_F(Lifecycle, AReadOnlyFileIsLeftAloneWithTheMessageAfterTheRestore) {
    write_host_file(settings, "old contents");
    // On POSIX systems a rename may replace a read-only file, since the directory's permissions
    // decide. The mode alone would therefore not protect the contents from a write that ends in a
    // rename.
    chmod(settings.c_str(), 0444);
    run_to_f10();
    EXPECT_EQ(read_host_file(settings), "old contents");
    EXPECT_EQ(sim::output().substr(sim::output().size() - shut_down.size() - write_error.size()),
              shut_down + write_error);
    EXPECT_FALSE(leftovers());
}

TEST_F(Lifecycle, AFailedWriteKeepsTheOldFileWhole) {
    // One pass for each stage at which saving can fail. The old file must survive, the user must
    // see the message and no partial file may stay behind.
    for (FaultPoint point : {FaultPoint::write, FaultPoint::flush, FaultPoint::rename}) {
        write_host_file(settings, sample_settings());
        sim::reset();
        fault_arm(point, 1);
        run_to_f10();
        // Disarmed before the file is read back and before the next pass writes its sample.
        fault_clear();
        EXPECT_EQ(read_host_file(settings), sample_settings()) << static_cast<int>(point);
        EXPECT_NE(sim::output().find(write_error), std::string::npos);
        EXPECT_FALSE(leftovers());
    }
}

TEST_F(Lifecycle, ADirectoryOfThatNameCountsAsMissing) {
    std::filesystem::create_directory(settings);
    // Start-up must still succeed here, since run_to_f10 asserts it; the trouble is reported when
    // the settings are saved.
    run_to_f10();
    EXPECT_TRUE(std::filesystem::is_directory(settings));
    EXPECT_NE(sim::output().find(write_error), std::string::npos);
}

TEST_F(Lifecycle, TheSettingsFileLivesNextToTheExecutableOnItsDrive) {
    std::filesystem::create_directory(dir.file("TOOLS"));
    write_host_file(dir.file("TOOLS/QXSET.ENV"), sample_settings());
    // D: stands for the scratch directory, so D:\TOOLS is the TOOLS directory made above.
    // run_program is called directly because run_to_f10 always starts the program from the scratch
    // directory itself.
    dos_map_drive('D', dir.path().c_str());
    sim::push_key(key_f(10));
    ASSERT_TRUE(run_program("D:\\TOOLS\\QXSET.EXE"));
    EXPECT_STREQ(run_path, "D:\\TOOLS\\QXSET.ENV");
    EXPECT_EQ(read_host_file(dir.file("TOOLS/QXSET.ENV")), sample_settings());
    // The options in use come from the sixth record, at offset 5 * 422 = 2110, the one with 205
    // characters per line.
    EXPECT_EQ(std::memcmp(&current_options, sample_settings().data() + 2110, 422), 0);
}

}  // namespace
