// Running QXW.EXE on the host: where it is looked for, the ownership rule in
// the current directory (also against someone swapping names meanwhile and
// against links leading through someone else's links), the argument vector, the memory on descriptor 3 that
// the child reads but cannot change, and the signals around the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/option_block.hpp"
#include "platform/dos_programs.hpp"
#include "platform/host/files/drives.hpp"
#include "tests/support/sim_test.hpp"

namespace {

std::map<std::string, std::string> read_record(const std::string& path) {
    std::map<std::string, std::string> fields;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class HostExec : public ::testing::Test {
protected:
    ScratchDir temp;
    std::string cwd, path_dir, record, marker, saved_cwd, saved_path;

    void SetUp() override {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_cwd = here;
        if (const char* p = std::getenv("PATH")) saved_path = p;
        cwd = temp.file("shown");
        path_dir = temp.file("bin");
        ASSERT_EQ(mkdir(cwd.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(path_dir.c_str(), 0755), 0);
        record = temp.file("record");
        marker = temp.file("marker");
        setenv("QXW_TEST_RECORD", record.c_str(), 1);
        setenv("PATH", ("/nonexistent:" + path_dir).c_str(), 1);
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(saved_cwd.c_str()), 0);
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("QXW_TEST_RECORD");
        unsetenv("QXW_TEST_SIGNAL_PARENT");
        unsetenv("QXW_TEST_EXIT");
    }

    // A QXW.EXE that notes which copy ran, then becomes the test child.
    void install(const std::string& directory, const std::string& name, const std::string& label,
                 mode_t mode = 0755) const {
        std::string file = directory + "/" + name;
        write_host_file(file, "#!/bin/sh\necho " + label + " >> '" + marker + "'\nexec '" QXW_TEST_CHILD "' \"$@\"\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
    }
    std::string who_ran() const {
        std::string text = read_host_file(marker);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    int exec(std::initializer_list<const char*> args) const {
        char* argv[24] = {};
        int n = 0;
        for (const char* a : args) argv[n++] = const_cast<char*>(a);
        return dos_exec("QXW.EXE", argv);
    }
};

TEST_F(HostExec, TheChildGetsTheArgumentsAndReadsTheLiveRecord) {
    ASSERT_EQ(symlink(QXW_TEST_CHILD, (path_dir + "/QXW.EXE").c_str()), 0);
    current_options.copies = 9;
    current_options.headings[3].text[0] = 'Z';
    const char* option = "/\x1b" "520093696";
    ASSERT_EQ(exec({"QXW.EXE", option, "A.TXT", "b b;$(x)`|&"}), 0);
    auto r = read_record(record);
    EXPECT_EQ(r["argc"], "4");
    EXPECT_EQ(r["argv0"], hex("QXW.EXE"));
    EXPECT_EQ(r["argv1"], hex(option));
    EXPECT_EQ(r["argv2"], hex("A.TXT"));
    EXPECT_EQ(r["argv3"], hex("b b;$(x)`|&"));  // no shell ever sees a name
    char real[PATH_MAX];
    ASSERT_NE(realpath(cwd.c_str(), real), nullptr);
    EXPECT_EQ(r["cwd"], real);
    EXPECT_EQ(r["sigint"], "default");
    EXPECT_EQ(r["memory_mode"], "read-only");
    EXPECT_EQ(r["options"], hex(std::string(reinterpret_cast<const char*>(&current_options), sizeof(OptionBlock))));
    EXPECT_EQ(r["attempts"], "map:refused write:refused reopen:refused");
    // The utility's own mapping still writes.
    current_options.copies = 3;
    EXPECT_EQ(current_options.copies, 3);
}

TEST_F(HostExec, TheChildGetsTheHostNamesOfTheFilesNamed) {
    ASSERT_EQ(symlink(QXW_TEST_CHILD, (path_dir + "/QXW.EXE").c_str()), 0);
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac.TXT";  // 日本.TXT
    for (const std::string& name : {std::string("report-2026.txt"), nihon, std::string("README.TXT")})
        write_host_file(cwd + "/" + name, "x");
    ASSERT_EQ(exec({"QXW.EXE", "/\x1b" "0", "REPORT~1.TXT", "\x93\xfa\x96\x7b.TXT", "readme.txt", "MISSING.TXT",
                    "..\\REPORT~1.TXT"}),
              0);
    auto r = read_record(record);
    EXPECT_EQ(r["argc"], "7");
    EXPECT_EQ(r["argv1"], hex("/\x1b" "0"));
    EXPECT_EQ(r["argv2"], hex("report-2026.txt"));  // an alias: the name it stands for
    EXPECT_EQ(r["argv3"], hex(nihon));              // a CP932 name: the name on the disk
    EXPECT_EQ(r["argv4"], hex("README.TXT"));
    EXPECT_EQ(r["argv5"], hex("MISSING.TXT"));      // names nothing: as given
    EXPECT_EQ(r["argv6"], hex("..\\REPORT~1.TXT"));  // not a bare name: as given

    // The limit counts the name passed: 1 + 130 characters are too many.
    write_host_file(cwd + "/" + std::string(130, 'n'), "x");
    EXPECT_EQ(exec({"QXW.EXE", "NNNNNN~1"}), -1);
}

struct PlaceCase {
    const char* what;
    bool in_cwd;
    mode_t cwd_mode;
    bool cwd_other_owner;
    const char* path_name;  // nullptr: no copy on PATH
    mode_t path_mode;
    const char* ran;        // "" when nothing ran
};

class HostExecPlaces : public HostExec, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(HostExecPlaces, RunTheRightCopy) {
    const PlaceCase& c = GetParam();
    if (c.in_cwd) {
        install(cwd, "QXW.EXE", "cwd", c.cwd_mode);
        if (c.cwd_other_owner) {
            if (geteuid() != 0) GTEST_SKIP() << "needs to give a file away";
            ASSERT_EQ(chown((cwd + "/QXW.EXE").c_str(), 12345, 12345), 0);
        }
    }
    if (c.path_name) install(path_dir, c.path_name, "path", c.path_mode);
    // F1 and F2 look for the program the same way.
    char found[256] = "";
    int found_result = dos_find_program("QXW.EXE", found, sizeof found);
    int result = exec({"QXW.EXE", "/\x1b" "0"});
    EXPECT_EQ(result, *c.ran ? 0 : -1);
    EXPECT_EQ(who_ran(), c.ran);
    EXPECT_EQ(found_result, *c.ran ? 0 : -1);
    if (*c.ran) {
        std::string name = std::strcmp(c.ran, "cwd") == 0 ? "QXW.EXE" : c.path_name;
        std::string host = (std::strcmp(c.ran, "cwd") == 0 ? cwd : path_dir) + "/" + name;
        char dos[256];
        ASSERT_TRUE(host_to_dos_path(host.c_str(), dos, sizeof dos));
        EXPECT_STREQ(found, dos);
        EXPECT_EQ(dos_exec_report.outcome, ExecOutcome::ran);
    } else {
        // A file of the name that does not qualify is "not executable".
        EXPECT_EQ(dos_exec_report.outcome,
                  c.in_cwd || c.path_name ? ExecOutcome::not_executable : ExecOutcome::not_found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostExecPlaces,
    ::testing::Values(PlaceCase{"current directory first", true, 0755, false, "QXW.EXE", 0755, "cwd"},
                      PlaceCase{"then PATH", false, 0, false, "QXW.EXE", 0755, "path"},
                      PlaceCase{"PATH without regard to case", false, 0, false, "qxw.exe", 0755, "path"},
                      PlaceCase{"not executable on PATH", false, 0, false, "QXW.EXE", 0644, ""},
                      PlaceCase{"found nowhere", false, 0, false, nullptr, 0, ""},
                      PlaceCase{"group-writable in cwd: PATH instead", true, 0775, false, "QXW.EXE", 0755, "path"},
                      PlaceCase{"world-writable in cwd, none on PATH", true, 0757, false, nullptr, 0, ""},
                      PlaceCase{"someone else's in cwd: PATH instead", true, 0755, true, "QXW.EXE", 0755, "path"},
                      PlaceCase{"cwd without regard to case", true, 0755, false, nullptr, 0, "cwd"}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(HostExec, ADirectoryNamedQxwExeIsNotAProgram) {
    ASSERT_EQ(mkdir((cwd + "/QXW.EXE").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((path_dir + "/QXW.EXE").c_str(), 0755), 0);
    EXPECT_EQ(exec({"QXW.EXE"}), -1);
}

TEST_F(HostExec, ARelativePathEntryDoesNotBypassTheRule) {
    install(cwd, "QXW.EXE", "cwd", 0777);
    setenv("PATH", ".::shown", 1);
    EXPECT_EQ(exec({"QXW.EXE"}), -1);
    EXPECT_EQ(who_ran(), "");
}

TEST_F(HostExec, ACommandTailOverTheLimitStartsNothing) {
    install(path_dir, "QXW.EXE", "path");
    std::string long_name(124, 'n');  // 1 + 124 = 125: still allowed
    EXPECT_EQ(exec({"QXW.EXE", long_name.c_str()}), 0);
    long_name += 'n';
    EXPECT_EQ(exec({"QXW.EXE", long_name.c_str()}), -1);
    EXPECT_EQ(who_ran(), "path");
    EXPECT_EQ(dos_exec_report.outcome, ExecOutcome::tail_too_long);
    EXPECT_EQ(dos_exec_report.tail_length, 126u);
}

TEST_F(HostExec, TheExitCodeIsReportedAndSignalsAreIgnoredMeanwhile) {
    ASSERT_EQ(symlink(QXW_TEST_CHILD, (path_dir + "/QXW.EXE").c_str()), 0);
    setenv("QXW_TEST_EXIT", "3", 1);
    setenv("QXW_TEST_SIGNAL_PARENT", "1", 1);
    EXPECT_EQ(exec({"QXW.EXE", "/\x1b" "0"}), 0);
    EXPECT_EQ(dos_exec_report.outcome, ExecOutcome::ran);
    EXPECT_EQ(dos_exec_report.exit_code, 3);
    EXPECT_EQ(dos_exec_report.signal, 0);
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);  // put back as it was
    sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Someone else, as far as the ownership rule goes: a user id with no entry
// of its own, which only a test running as root can hand files to.
constexpr uid_t other_user = 54321;

TEST_F(HostExec, ALinkOfYoursThroughSomeoneElsesLinkIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to give a link away";
    install(temp.path(), "decoy", "decoy");
    std::string theirs = temp.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
    ASSERT_EQ(symlink((temp.path() + "/decoy").c_str(), (theirs + "/next").c_str()), 0);
    ASSERT_EQ(lchown((theirs + "/next").c_str(), other_user, other_user), 0);
    ASSERT_EQ(symlink("../theirs/next", (cwd + "/QXW.EXE").c_str()), 0);
    EXPECT_EQ(exec({"QXW.EXE"}), -1);
    EXPECT_EQ(who_ran(), "");

    // The same way through links of the user's own leads to the program.
    ASSERT_EQ(unlink((theirs + "/next").c_str()), 0);
    ASSERT_EQ(symlink("../decoy", (theirs + "/next").c_str()), 0);
    EXPECT_EQ(exec({"QXW.EXE"}), 0);
    EXPECT_EQ(who_ran(), "decoy");
}

// The directory shown belongs to someone else, who keeps swapping a file of
// theirs and a link of theirs to a program of root's under the name QXW.EXE.
// Neither may ever run, however the swaps fall between looking and opening.
TEST_F(HostExec, SwappingNamesMeanwhileNeverRunsSomeoneElsesChoice) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user";
    install(temp.path(), "decoy", "decoy");
    ASSERT_EQ(chown(cwd.c_str(), other_user, other_user), 0);
    int shown = open(cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(shown, 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (setgid(other_user) != 0 || setuid(other_user) != 0) _exit(1);
        int file = openat(shown, "QXW.EXE", O_WRONLY | O_CREAT | O_EXCL, 0755);
        if (file < 0 || write(file, "#!/bin/sh\n", 10) != 10 || close(file) != 0) _exit(1);
        if (symlinkat((temp.path() + "/decoy").c_str(), shown, "spare") != 0) _exit(1);
        if (write(ready[1], "", 1) != 1) _exit(1);
        for (;;) renameat2(shown, "QXW.EXE", shown, "spare", RENAME_EXCHANGE);
    }
    close(ready[1]);
    char byte;
    bool swapping = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    int started = 0;
    for (int run = 0; swapping && run < 3000; ++run)
        if (exec({"QXW.EXE"}) == 0) ++started;
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    close(shown);
    ASSERT_TRUE(swapping) << "the swapping process did not start";
    EXPECT_EQ(started, 0);
}

}  // namespace
