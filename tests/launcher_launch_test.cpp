// Printing from the selector: the temporary mark, the child's argument vector
// and the live option record it reads, the command-line limit, a missing
// program, and the boxes and key waits around the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "launcher/directory.hpp"
#include "launcher/launch.hpp"
#include "launcher/selector.hpp"
#include "platform/dos_programs.hpp"
#include "tests/support/launcher_fixture.hpp"

namespace {

struct SeenByChild {
    std::vector<std::string> argv;
    std::string options;  // the 422 bytes at the address of argument 1
    std::string screen_row_1;
};

// A child that reads the record at the address on its command line.
SeenByChild* install_child() {
    static SeenByChild seen;
    seen = SeenByChild{};
    sim::set_child([](const std::vector<std::string>& argv) {
        seen.argv = argv;
        seen.screen_row_1 = sim::row(1);
        if (argv.size() > 1 && argv[1].size() > 2 && argv[1][0] == '/' && argv[1][1] == '\x1b') {
            long value = std::strtol(argv[1].c_str() + 2, nullptr, 10);
            auto bits = static_cast<std::uint32_t>(value);
            std::uint32_t linear = (bits >> 16) * 16 + (bits & 0xFFFF);
            seen.options.assign(static_cast<const char*>(dos_memory_at(linear)), sizeof(OptionBlock));
        }
        return 0;
    });
    return &seen;
}

std::string option_text() {
    char expected[32];
    std::snprintf(expected, sizeof expected, "/\x1b%ld",
                  static_cast<long>((current_options_linear >> 4) << 16 | (current_options_linear & 15)));
    return expected;
}

std::string live_options() { return std::string(reinterpret_cast<const char*>(&current_options), sizeof(OptionBlock)); }

void make_files(const LauncherDrive& d, const std::vector<std::string>& names) {
    for (const std::string& n : names) d.make_file(n);
}

// F6, the answer, then the key after the child and the key on the box (each
// typed after the program has started waiting for it), then Esc.
void push_print() {
    sim::push_key(key_f(6));
    sim::push_key(key_enter);
    sim::push_pause();
    sim::push_key(key_word_for_char('a'));
    sim::push_pause();
    sim::push_key(key_word_for_char('b'));
    sim::push_key(key_esc);
}

void run_selector() { ASSERT_FALSE(sim::run([] { file_selector(); })) << "the selector kept waiting"; }

struct ArgvCase {
    const char* what;
    std::vector<std::uint16_t> keys;  // before F6
    std::vector<std::string> names;   // names the child gets after argument 1
    int marks;                        // marks left afterwards
};

class LaunchArguments : public ::testing::TestWithParam<ArgvCase> {};

TEST_P(LaunchArguments, TheChildGetsTheRecordAndTheNames) {
    const ArgvCase& c = GetParam();
    LauncherDrive d;
    d.make_dir("SUB");
    d.make_dir("SUB/INNER");
    make_files(d, {"SUB/A.TXT", "SUB/B.TXT", "SUB/C.TXT", "SUB/D.TXT"});
    LauncherDrive::start_in("D:\\SUB");  // pair, INNER, A, B, C, D
    SeenByChild* seen = install_child();
    current_options.copies = 7;
    for (std::uint16_t k : c.keys) sim::push_key(k);
    push_print();
    run_selector();

    ASSERT_EQ(sim::child_runs().size(), 1u);
    std::vector<std::string> expected = {"QXW.EXE", option_text()};
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(seen->argv, expected);
    EXPECT_EQ(seen->options, live_options());
    EXPECT_EQ(static_cast<unsigned char>(seen->options[16]), 7);  // copies, as on the form
    // The child starts on a cleared screen below one line break.
    EXPECT_EQ(seen->screen_row_1, std::string(80, ' '));

    // Afterwards: the success box was shown, the user's marks stay, the
    // temporary mark is gone and the current directory is the one listed.
    EXPECT_NE(sim::output().find("何かキーを押してください。"_sj), std::string::npos);
    EXPECT_NE(sim::output().find("       終了しました。       "_sj), std::string::npos);
    int marked = 0;
    for (std::uint16_t i = 0; i < entry_count; ++i) marked += file_table[i].marked;
    EXPECT_EQ(marked, c.marks);
    EXPECT_EQ(sim::text_at(70, 2, 4), "   " + std::to_string(marked));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchArguments,
    ::testing::Values(
        ArgvCase{"nothing marked, cursor on a file", {key_down, key_down}, {"A.TXT"}, 0},
        ArgvCase{"nothing marked, cursor on a directory", {key_down}, {}, 0},
        ArgvCase{"nothing marked, cursor on the parent entry", {}, {}, 0},
        ArgvCase{"nothing marked, cursor on this directory", {key_up}, {}, 0},
        // marked D, B, A: the child gets them in listing order
        ArgvCase{"three marked", {key_up, key_up, key_space, key_up, key_up, key_up, key_space, key_up, key_up,
                                  key_space, key_up, key_up},
                 {"A.TXT", "B.TXT", "D.TXT"},
                 3}),
    [](const ::testing::TestParamInfo<ArgvCase>& param) { return "case" + std::to_string(param.index); });

TEST(Launch, TheTemporaryMarkIsGoneAfterTheRun) {
    LauncherDrive d;
    make_files(d, {"A.TXT", "B.TXT"});
    LauncherDrive::start_in("D:\\");
    install_child();
    sim::push_key(key_down);
    push_print();
    run_selector();
    EXPECT_EQ(+file_table[1].marked, 0);
    EXPECT_EQ(sim::text_at(1, 7, 1), " ");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   0");
    // Back in browsing with the same page and cursor: the box is gone.
    EXPECT_EQ(sim::text_at(7, 3, 12), "B       .TXT");
    EXPECT_EQ(sim::text_at(24, 10, 32), std::string(32, ' '));
    EXPECT_EQ(sim::text_at(2, 7, 12), "B       .TXT");
}

TEST(Launch, NoRunsNothingAndLeavesNoMark) {
    LauncherDrive d;
    make_files(d, {"A.TXT", "B.TXT"});
    LauncherDrive::start_in("D:\\");
    install_child();
    sim::push_keys({key_down, key_f(6), key_word_for_char('n'), key_enter, key_esc});
    run_selector();
    EXPECT_TRUE(sim::child_runs().empty());
    EXPECT_EQ(+file_table[1].marked, 0);
    EXPECT_EQ(sim::text_at(1, 7, 1), " ");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   0");
    EXPECT_EQ(sim::text_at(24, 10, 32), std::string(32, ' '));
    EXPECT_EQ(sim::text_at(7, 3, 12), "B       .TXT");
}

TEST(Launch, FailureBoxWhenTheProgramIsMissing) {
    LauncherDrive d;
    make_files(d, {"A.TXT"});
    LauncherDrive::start_in("D:\\");
    sim::set_child(nullptr);  // QXW.EXE found nowhere
    // The script stops on the box: a key there would end its wait.
    sim::push_key(key_f(6));
    sim::push_key(key_enter);
    sim::push_pause();
    EXPECT_TRUE(sim::run([] { file_selector(); }));
    EXPECT_EQ(sim::text_at(24, 10, 32), "┏━━━━━━━━━━━━━━┓"_sj);
    EXPECT_EQ(sim::text_at(24, 11, 32), "┃    実行に失敗しました。    ┃"_sj);
    EXPECT_EQ(sim::text_at(24, 12, 32), "┃  何かキーを押して下さい。  ┃"_sj);
    EXPECT_EQ(sim::text_at(24, 13, 32), "┗━━━━━━━━━━━━━━┛"_sj);
    EXPECT_EQ(sim::output().find("何かキーを押してください。"_sj), std::string::npos);
    EXPECT_EQ(+file_table[0].marked, 0);
    // The selector's screen was rebuilt under the box.
    EXPECT_EQ(sim::text_at(2, 2, 5), "Path=");
    EXPECT_EQ(sim::text_at(2, 6, 12), "A       .TXT");
}

TEST(Launch, TheSuccessBoxWaitsForAKey) {
    LauncherDrive d;
    make_files(d, {"A.TXT"});
    LauncherDrive::start_in("D:\\");
    install_child();
    sim::push_key(key_f(6));
    sim::push_key(key_enter);
    sim::push_pause();
    sim::push_key(key_word_for_char('a'));  // the key after the child
    sim::push_pause();
    EXPECT_TRUE(sim::run([] { file_selector(); }));
    EXPECT_EQ(sim::text_at(24, 11, 32), "┃       終了しました。       ┃"_sj);
    EXPECT_EQ(sim::text_at(24, 12, 32), "┃  何かキーを押して下さい。  ┃"_sj);
    EXPECT_NE(sim::output().find("\n何かキーを押してください。\n"_sj), std::string::npos);
}

// Marks every one of `names` in D:\\, asks to print and expects no child to
// run: the command line is over the limit.
void expect_refused_launch(const LauncherDrive& d, const std::vector<std::string>& names) {
    make_files(d, names);
    LauncherDrive::start_in("D:\\");
    install_child();
    for (std::size_t i = 0; i < names.size(); ++i) sim::push_key(key_space);
    sim::push_key(key_f(6));
    sim::push_key(key_enter);
    sim::push_pause();
    EXPECT_TRUE(sim::run([] { file_selector(); }));
    EXPECT_TRUE(sim::child_runs().empty());
    EXPECT_EQ(sim::text_at(24, 11, 32), "┃    実行に失敗しました。    ┃"_sj);
}

TEST(Launch, ACommandLineOverTheLimitFails) {
    LauncherDrive d;
    // Fifteen 12-character names: 1 + 11 + 15 x 13 = 207 characters.
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back("LONGNM" + std::to_string(10 + i) + ".TXT");
    expect_refused_launch(d, names);
    EXPECT_EQ(sim::text_at(70, 2, 4), "  15");  // the marks stay
}

TEST(Launch, TheChildGetsTheHostNamesOfAliasesAndJapaneseNames) {
    LauncherDrive d;
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac.TXT";  // 日本.TXT, listed in CP932
    make_files(d, {"report-2026.txt", nihon, "A.TXT", "a b.txt"});
    LauncherDrive::start_in("D:\\");
    // Listed: A.TXT, AB~1.TXT, REPORT~1.TXT, 日本.TXT.
    ASSERT_EQ(read_directory(), 4);
    EXPECT_STREQ(file_table[1].name, "AB~1.TXT");
    EXPECT_STREQ(file_table[2].name, "REPORT~1.TXT");
    EXPECT_STREQ(file_table[3].name, "\x93\xfa\x96\x7b.TXT");
    SeenByChild* seen = install_child();
    sim::push_keys({key_down, key_space, key_space, key_space});
    push_print();
    run_selector();
    ASSERT_EQ(sim::child_runs().size(), 1u);
    EXPECT_EQ(seen->argv, (std::vector<std::string>{"QXW.EXE", option_text(), "a b.txt", "report-2026.txt", nihon}));
}

TEST(Launch, TheLimitCountsTheHostNamesPassed) {
    LauncherDrive d;
    // Eight names listed in 12 characters (1 + 11 + 8 x 13 = 116 would pass)
    // are 18 on the disk: 1 + 11 + 8 x 19 = 164 characters.
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) names.push_back("long-name-" + std::to_string(10 + i) + ".txt");
    expect_refused_launch(d, names);
}

TEST(Launch, TheLimitCountsTheNamesInTheirCp932Form) {
    // 日本語の文書Ｎ号.TXT: 21 bytes in CP932 with its blank, 29 in UTF-8.
    auto name = [](int n) {
        static const char* const digits[] = {"１", "２", "３", "４", "５", "６"};
        return std::string("日本語の文書") + digits[n] + "号.TXT";
    };
    for (int count : {5, 6}) {
        LauncherDrive d;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back(name(i));
        make_files(d, names);
        LauncherDrive::start_in("D:\\");
        install_child();
        sim::push_key(key_down);
        for (int i = 0; i < count; ++i) sim::push_key(key_space);
        push_print();
        run_selector();
        // Five: 1 + 11 + 5 x 21 = 117 (145 in UTF-8); six: 138.
        EXPECT_EQ(sim::child_runs().size(), count == 5 ? 1u : 0u) << count;
        EXPECT_EQ(dos_exec_report.tail_length, count == 5 ? 117u : 138u);
    }
}

// Why a run failed, on the row below the failure box, and gone with the box.
struct CauseCase {
    const char* name;
    int files;            // LONGNMnn.TXT files marked (0: the one under the cursor)
    ExecOutcome refusal;  // with no child
    int child_result;     // with a child: exit status, or minus a signal
    bool child;
    const char* cause;    // "" for a run that went well
};

class LaunchCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(LaunchCause, TheRowBelowTheBoxSaysWhy) {
    const CauseCase& c = GetParam();
    LauncherDrive d;
    std::vector<std::string> names{"A.TXT"};
    for (int i = 0; i < c.files; ++i) names.push_back("LONGNM" + std::to_string(10 + i) + ".TXT");
    make_files(d, names);
    // Up to the box, then (when `answer_box`) the key that ends it.
    auto print = [&c](bool answer_box) {
        LauncherDrive::start_in("D:\\");
        if (c.child) {
            int result = c.child_result;
            sim::set_child([result](const std::vector<std::string>&) { return result; });
        } else {
            sim::set_no_child(c.refusal);
        }
        if (c.files > 0) sim::push_key(key_down);
        for (int i = 0; i < c.files; ++i) sim::push_key(key_space);
        sim::push_key(key_f(6));
        sim::push_key(key_enter);
        sim::push_pause();
        if (c.child && c.files == 0) {  // a child that starts
            sim::push_key(key_word_for_char('a'));  // the key after the child
            sim::push_pause();
        }
        if (answer_box) {
            sim::push_key(key_word_for_char('b'));
            sim::push_pause();
        }
        EXPECT_TRUE(sim::run([] { file_selector(); }));
    };
    print(false);
    const std::string cause = c.cause;
    EXPECT_EQ(sim::text_at(24, 11, 32), cause.empty() ? "┃       終了しました。       ┃"_sj : "┃    実行に失敗しました。    ┃"_sj);
    if (!cause.empty()) {
        EXPECT_EQ(sim::text_at(16, 14, 48), cause + std::string(48 - cause.size(), ' '));
        EXPECT_EQ(sim::cell(16, 14).colour, 3);
    }
    if (cause.empty()) {
        EXPECT_EQ(sim::row(14).find("QXW.EXE"), std::string::npos);
    }

    // The key on the box takes the cause away with it.
    sim::reset();
    print(true);
    EXPECT_EQ(sim::text_at(24, 11, 32).find("┃"_sj), std::string::npos);
    if (!cause.empty()) {
        EXPECT_EQ(sim::row(14).find(cause), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchCause,
    ::testing::Values(
        CauseCase{"NotFound", 0, ExecOutcome::not_found, 0, false, "QXW.EXEがこのディレクトリにもPATHにもありません"_sj},
        CauseCase{"NotExecutable", 0, ExecOutcome::not_executable, 0, false, "QXW.EXEはありますが実行できません"_sj},
        CauseCase{"NotStarted", 0, ExecOutcome::not_started, 0, false, "QXW.EXEを起動できませんでした"_sj},
        // 1 + 11 (the option argument) + 15 x 13.
        CauseCase{"TailTooLong", 15, ExecOutcome::not_found, 0, true, "コマンド行が207文字で125文字を超えます"_sj},
        CauseCase{"ExitStatus", 0, ExecOutcome::not_found, 3, true, "QXW.EXEが終了コード3で終わりました"_sj},
        CauseCase{"Signal", 0, ExecOutcome::not_found, -15, true, "QXW.EXEがシグナル15で止まりました"_sj},
        CauseCase{"Success", 0, ExecOutcome::not_found, 0, true, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Launch, TheConfirmationBoxAsksFirst) {
    LauncherDrive d;
    make_files(d, {"A.TXT"});
    LauncherDrive::start_in("D:\\");
    entry_count = read_directory();
    sim::reset();
    sim::push_key(key_enter);
    int answer = -1;
    EXPECT_FALSE(sim::run([&] {
        draw_page(0, 0, entry_count);
        sim::clear_output();
        answer = confirm_launch(0, 0, entry_count);
    }));
    EXPECT_EQ(answer, 1);
    const std::string& out = sim::output();
    EXPECT_NE(out.find("実行します。よろしいですか。"_sj), std::string::npos);
    EXPECT_NE(out.find("Yes / No [ ]"), std::string::npos);
    EXPECT_NE(out.find("┏━━━━━━━━━━━━━━┓"_sj), std::string::npos);
    // The box is gone again and the list repainted.
    EXPECT_EQ(sim::text_at(24, 10, 32), std::string(32, ' '));
    EXPECT_EQ(sim::text_at(2, 6, 12), "A       .TXT");
}

struct OptionCase {
    std::uint16_t segment, offset;
    const char* decimal;
};

class OptionArgument : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionArgument, IsSlashEscAndTheSignedAddress) {
    const OptionCase& c = GetParam();
    format_option_argument(c.segment, c.offset);
    EXPECT_EQ(std::string(option_argument), std::string("/\x1b") + c.decimal);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionArgument,
                         ::testing::Values(OptionCase{0x1F00, 0, "520093696"}, OptionCase{0, 0, "0"},
                                           OptionCase{0x1234, 0x0010, "305397776"},
                                           OptionCase{0x7FFF, 0xFFFF, "2147483647"},
                                           OptionCase{0x8000, 0, "-2147483648"},
                                           OptionCase{0xFFFF, 0x000F, "-65521"},
                                           OptionCase{0x9000, 0x0004, "-1879048188"}));

TEST(RunPrintProgram, FillsTheVectorAndEndsItWithANull) {
    LauncherDrive d;
    make_files(d, {"A.TXT", "B.TXT"});
    LauncherDrive::start_in("D:\\");
    entry_count = read_directory();
    file_table[1].marked = 1;
    install_child();
    sim::push_pause();
    sim::push_key(key_word_for_char('x'));
    int ok = 0;
    ASSERT_FALSE(sim::run([&] { ok = run_print_program(); }));
    EXPECT_EQ(ok, 1);
    EXPECT_STREQ(child_argv[0], "QXW.EXE");
    EXPECT_EQ(child_argv[1], option_argument);
    EXPECT_EQ(child_argv[2], file_table[1].name);  // points into the table itself
    for (int i = 3; i < 20; ++i) EXPECT_EQ(child_argv[i], nullptr) << i;
}

}  // namespace

namespace {

// The whole program: F6 from the main screen, two files marked, printed, and
// back to the main screen in the start-up directory.
TEST(PrintRun, FromTheMainScreenAndBack) {
    LauncherDrive d;
    make_files(d, {"ONE.TXT", "TWO.TXT", "THREE.TXT"});
    d.make_dir("TOOLS");
    LauncherDrive::start_in("D:\\");
    SeenByChild* seen = install_child();
    sim::push_keys({key_f(6), key_space, key_space, key_space, key_f(6), key_enter});
    sim::push_pause();
    sim::push_key(key_word_for_char('a'));
    sim::push_pause();
    sim::push_keys({key_word_for_char('b'), key_esc, key_f(10)});
    std::string program = "D:\\TOOLS\\QXSET.EXE";
    char* argv[] = {program.data(), nullptr};
    ASSERT_FALSE(sim::run([&] { qxset_main(1, argv); }));
    // TOOLS, ONE, THREE, TWO: the cursor starts on TOOLS; Space there only moves.
    std::vector<std::string> expected = {"QXW.EXE", option_text(), "ONE.TXT", "THREE.TXT"};
    EXPECT_EQ(seen->argv, expected);
    EXPECT_EQ(seen->options.size(), sizeof(OptionBlock));
    EXPECT_EQ(read_host_file(d.dir_root + "/TOOLS/QXSET.ENV").size(), 2532u);
    char here[256] = {};
    dos_get_current_dir(here, sizeof here);
    EXPECT_STREQ(here, "D:\\");
}

}  // namespace
