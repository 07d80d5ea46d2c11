// Failing file operations during a whole run on the simulated machine: F9 F9
// changes the form, F2 writes it into QXW.EXE, F10 saves QXSET.ENV. The Nth
// write, flush, close or rename of the run fails, for every N up to the first
// run that no fault reaches, and then the disk is really full (a small tmpfs,
// where the machine lets a test mount one). Each file is then the old one or
// the new one, never a mix, no temporary file is left, QXW.EXE keeps its date,
// and the messages say which it is.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "platform/key_words.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/sim_test.hpp"
#include "tools/sample_exe_image.hpp"

namespace {

const std::string settings_error = "QXSET.ENV Write error!\n";
const std::string exe_failed = "ＱＸ．ＥＸＥの読み込みが出来ません"_sj;
const std::string exe_done = "ＱＸ．ＥＸＥの書き換えを終了しました。"_sj;

std::string old_settings() {
    std::string bytes;
    for (int slot = 0; slot < 6; ++slot) {
        OptionBlock b = builtin_options;
        b.chars_per_line = static_cast<std::uint16_t>(200 + slot);
        bytes.append(reinterpret_cast<const char*>(&b), sizeof b);
    }
    return bytes;
}

struct Outcome {
    std::string settings;
    std::string exe;
    std::set<std::string> names;  // every name in the directory
    timespec exe_time;
    bool ended;
    bool settings_message;
    bool exe_failed_message;
    bool exe_done_message;
};

// The run: a directory holding QXSET.ENV and QXW.EXE (dated in the past, to the
// nanosecond), the program started from it, F9 F9, F2 Enter and a key, F10.
class WholeRun {
public:
    explicit WholeRun(std::string directory) : dir(std::move(directory)) {}

    void lay_out() const {
        write_host_file(dir + "/QXSET.ENV", old_settings());
        write_host_file(dir + "/QXW.EXE", old_exe());
        timespec times[2] = {{981173106, 123456789}, {981173106, 123456789}};
        utimensat(AT_FDCWD, (dir + "/QXW.EXE").c_str(), times, 0);
    }
    static std::string old_exe() {
        OptionBlock block = builtin_options;
        block.chars_per_line = 300;
        return sample_exe_image(&block);
    }

    Outcome run() const {
        char saved[PATH_MAX];
        EXPECT_NE(getcwd(saved, sizeof saved), nullptr);
        EXPECT_EQ(chdir(dir.c_str()), 0);
        dos_reset_drives();
        sim::reset();
        sim::push_keys({key_f(9), key_f(9), key_f(2), key_enter, key_enter, key_f(10)});
        Outcome o;
        o.ended = run_program(dos_path_of(dir + "/QXSET.EXE"));
        fault_clear();
        EXPECT_EQ(chdir(saved), 0);
        dos_reset_drives();
        o.settings = read_host_file(dir + "/QXSET.ENV");
        o.exe = read_host_file(dir + "/QXW.EXE");
        for (const auto& e : std::filesystem::directory_iterator(dir)) o.names.insert(e.path().filename().string());
        struct stat status {};
        stat((dir + "/QXW.EXE").c_str(), &status);
        o.exe_time = status.st_mtim;
        const std::string& out = sim::output();
        o.settings_message = out.find(settings_error) != std::string::npos;
        o.exe_failed_message = out.find(exe_failed) != std::string::npos;
        o.exe_done_message = out.find(exe_done) != std::string::npos;
        return o;
    }

    const std::string dir;
};

// What every run must show, against the files a run without faults leaves.
void expect_sound(const Outcome& o, const Outcome& clean, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.names, (std::set<std::string>{"QXSET.ENV", "QXW.EXE"})) << "a temporary file was left";
    if (o.settings == clean.settings) {
        EXPECT_FALSE(o.settings_message);
    } else {
        EXPECT_EQ(o.settings, old_settings()) << "QXSET.ENV is neither the old file nor the new one";
        EXPECT_TRUE(o.settings_message);
    }
    if (o.exe == clean.exe) {
        EXPECT_TRUE(o.exe_done_message);
        EXPECT_FALSE(o.exe_failed_message);
    } else {
        EXPECT_EQ(o.exe, WholeRun::old_exe()) << "QXW.EXE is neither the old file nor the new one";
        EXPECT_TRUE(o.exe_failed_message);
        EXPECT_FALSE(o.exe_done_message);
    }
    EXPECT_EQ(o.exe_time.tv_sec, 981173106);
    EXPECT_EQ(o.exe_time.tv_nsec, 123456789);
}

TEST(FaultInjection, EveryFailingCallOfARunLeavesEachFileOldOrNew) {
    ScratchDir temp;
    WholeRun run(temp.path());
    run.lay_out();
    Outcome clean = run.run();
    ASSERT_TRUE(clean.ended);
    ASSERT_NE(clean.settings, old_settings());
    ASSERT_EQ(clean.settings.size(), 2532u);
    ASSERT_NE(clean.exe, WholeRun::old_exe());
    expect_sound(clean, clean, "no fault");

    const struct {
        FaultPoint point;
        const char* name;
    } points[] = {{FaultPoint::write, "write"}, {FaultPoint::flush, "flush"}, {FaultPoint::close, "close"},
                  {FaultPoint::rename, "rename"}};
    for (const auto& p : points) {
        int failing_runs = 0;
        bool reached_the_end = false;
        for (int nth = 1; nth <= 40 && !reached_the_end; ++nth) {
            run.lay_out();
            fault_arm(p.point, nth);
            Outcome o = run.run();
            expect_sound(o, clean, std::string(p.name) + " " + std::to_string(nth));
            bool all_new = o.settings == clean.settings && o.exe == clean.exe;
            if (!all_new) ++failing_runs;
            // A close that fails after its file is whole changes nothing; the
            // sweep ends once the Nth call lies beyond every call of the run.
            reached_the_end = all_new && nth > 8;
        }
        EXPECT_TRUE(reached_the_end) << p.name;
        if (p.point != FaultPoint::close) {
            EXPECT_GT(failing_runs, 0) << p.name << ": no fault reached a file";
        }
    }
}

// A tmpfs of a few pages, filled to the last byte after the two files are in
// place: QXSET.ENV cannot be written anew, QXW.EXE can still be written in place.
TEST(FaultInjection, AFullDiskKeepsTheOldSettingsAndSaysSo) {
    ScratchDir temp;
    std::string disk = temp.path() + "/disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs (" << std::strerror(errno) << ")";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    WholeRun run(disk + "/tools");
    ASSERT_EQ(mkdir(run.dir.c_str(), 0755), 0);
    run.lay_out();
    Outcome clean_reference;
    {
        // The new files, made on a disk with room.
        ScratchDir roomy;
        WholeRun elsewhere(roomy.path());
        elsewhere.lay_out();
        clean_reference = elsewhere.run();
    }
    std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    static const char page[4096] = {};
    while (std::fwrite(page, 1, sizeof page, filler) == sizeof page) {
    }
    while (std::fwrite(page, 1, 1, filler) == 1) {
    }
    std::fclose(filler);

    Outcome o = run.run();
    expect_sound(o, clean_reference, "full disk");
    EXPECT_EQ(o.settings, old_settings());
    EXPECT_TRUE(o.settings_message);
}

}  // namespace
