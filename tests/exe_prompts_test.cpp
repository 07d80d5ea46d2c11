// F1 and F2 from their directory prompts: what is typed, what is found, what
// is shown, and the whole program reading, writing back and storing a preset.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "console/sjis_text.hpp"
#include "app/main_screen.hpp"
#include "exchange/exe_write.hpp"
#include "platform/host/files/dos_names.hpp"
#include "tests/support/backslash_trail.hpp"
#include "tests/support/exe_fixture.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/program_run.hpp"

namespace {

// Runs the F1 (read) and F2 (write) commands against scripted keys and a simulated screen. Tests
// put sample QXW.EXE files in place, queue keys, and either let the command finish or let the keys
// run out; then sim::run returns true and the screen stands as it was at that wait. Results are
// read from shared globals such as current_options, target_path and target_version. The
// whole-program tests also compare the files left behind. sim::reset separates two runs within one
// test.
const std::string read_prompt_line = "設定を読み込むQXW.EXEのディレクトリを指定してください。"_sj;
const std::string write_prompt_line = "設定を書き込むQXW.EXEのディレクトリを指定してください。"_sj;
// Twelve bytes of label and the bracket put the field at column 13; with its 20 bytes and the
// closing bracket that makes the 34 cells read from row 22.
const std::string field_line = "ディレクトリ[                    ]"_sj;
// The wide blanks bring the message to 55 bytes, enough to cover the 53 of the prompt line that
// stands in the same row.
const std::string not_found_line = "指定ディレクトリにQXW.EXEが見つかりません。　　　　　　"_sj;
const std::string version_line = "ＱＸ．ＥＸＥのバージョンが1.33以外のバージョンです。"_sj + std::string(20, ' ');

Script enter() { return {ScriptKey(key_enter)}; }
Script esc() { return {ScriptKey(key_esc)}; }

class ExePrompts : public ExeFixture {
protected:
    // A sample file holding `block` as D:\<directory>QXW.EXE.
    std::string put_sample(const OptionBlock& block, const SampleExeShape& shape = {},
                           const std::string& directory = "") {
        return put_exe(sample_exe_image(&block, shape), directory + "QXW.EXE");
    }
    // For scripts that end the command: keys_left shows up a command that returned early and left
    // keys unread. One that is meant to stop at a wait goes through sim::run instead.
    int read_with(const Script& keys) {
        push_script(keys);
        int result = read_options_from_exe();
        EXPECT_EQ(sim::keys_left(), 0u);
        return result;
    }
    // Byte for byte over the whole record, so a change in a field that no test names shows up too.
    bool holds(const OptionBlock& block) const { return std::memcmp(&current_options, &block, sizeof block) == 0; }
};

TEST_F(ExePrompts, ReadPromptShowsItsLinesAndAnEmptyField) {
    // An old path, so that the empty field and the emptied target_path below show F1 dropping it
    // as the prompt opens, before any key.
    std::strcpy(target_path, "D:\\OLD\\QXW.EXE");
    EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
    EXPECT_EQ(sim::text_at(0, 21, static_cast<int>(read_prompt_line.size())), read_prompt_line);
    EXPECT_EQ(sim::text_at(0, 22, 34), field_line.substr(0, 13) + std::string(20, ' ') + "]");
    EXPECT_EQ(sim::cell(0, 21).colour, 3);
    EXPECT_EQ(sim::cell(12, 22).colour, 3);
    EXPECT_EQ(sim::cell(13, 22).colour, 6);
    EXPECT_EQ(sim::screen().cursor_column, 13);
    EXPECT_EQ(sim::screen().cursor_row, 22);
    EXPECT_EQ(target_path[0], '\0');
}

TEST_F(ExePrompts, EscLeavesTheOptionsAndEmptiesThePath) {
    put_sample(odd_record());
    EXPECT_EQ(read_with(esc()), 15);
    EXPECT_TRUE(holds(builtin_options));
    EXPECT_STREQ(target_path, "");
    EXPECT_STREQ(target_version, "----");
    EXPECT_EQ(sim::text_at(0, 21, 72), std::string(72, ' '));  // help entry 34: blank lines

    sim::type_text("D:\\");  // typed, then cancelled
    EXPECT_EQ(read_with(esc()), 15);
    EXPECT_STREQ(target_path, "");
}

struct FoundCase {
    const char* name;
    const char* directory;  // where the file lies below D:\, "" for the root
    const char* typed;
    // The typed text with QXW.EXE put straight after it. No backslash is added and the typed case
    // is kept, so "D:" gives D:QXW.EXE, which is relative to that drive's current directory.
    const char* path;
};

class ReadFromDirectory : public ExePrompts, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(ReadFromDirectory, ReadsTheBlockAndKeepsThePath) {
    const FoundCase& c = GetParam();
    if (*c.directory) make_dir(std::string(c.directory, std::strlen(c.directory) - 1));
    OptionBlock block = odd_record();
    put_sample(block, {}, c.directory);
    EXPECT_EQ(read_with(typed(c.typed) + enter()), 0);
    EXPECT_TRUE(holds(block));
    EXPECT_STREQ(target_path, c.path);
    EXPECT_STREQ(target_version, "1.33 ");
    EXPECT_EQ(version_mismatch, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFromDirectory,
                         ::testing::Values(FoundCase{"Root", "", "D:\\", "D:\\QXW.EXE"},
                                           FoundCase{"DriveAlone", "", "D:", "D:QXW.EXE"},
                                           FoundCase{"Directory", "TOOLS/", "D:\\TOOLS\\", "D:\\TOOLS\\QXW.EXE"},
                                           FoundCase{"OtherCase", "Tools/", "d:\\tools\\", "d:\\tools\\QXW.EXE"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ExePrompts, ADirectoryWithoutItsBackslashIsNotFound) {
    make_dir("TOOLS");
    put_sample(odd_record(), {}, "TOOLS/");
    // Joined without a separator the path becomes D:\TOOLSQXW.EXE, which does not exist, although
    // the directory does hold a QXW.EXE.
    push_script(typed("D:\\TOOLS") + enter());
    EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
    EXPECT_EQ(sim::text_at(0, 21, 55), not_found_line);
    EXPECT_EQ(sim::text_at(55, 21, 17), std::string(17, ' '));
    EXPECT_EQ(sim::cell(0, 21).colour, 1);
    EXPECT_EQ(sim::screen().bells, 2u);
    EXPECT_STREQ(target_path, "D:\\TOOLSQXW.EXE");

    // One key answers the message; the prompt starts again with an empty field.
    sim::reset();
    push_script(typed("D:\\TOOLS") + enter() + enter());
    EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
    EXPECT_EQ(sim::text_at(0, 21, static_cast<int>(read_prompt_line.size())), read_prompt_line);
    EXPECT_EQ(sim::text_at(13, 22, 20), std::string(20, ' '));

    sim::reset();
    // The second Enter only answers the message; the corrected directory is then typed into a
    // field that is empty again, so nothing has to be erased first.
    EXPECT_EQ(read_with(typed("D:\\TOOLS") + enter() + enter() + typed("D:\\TOOLS\\") + enter()), 0);
    EXPECT_TRUE(holds(odd_record()));
}

TEST_F(ExePrompts, AQxwExeThatIsNoRegularFileCountsAsMissing) {
    // The FIFO is the harder case: opening one to read blocks until a writer comes, so a lookup
    // that simply opened the file would hang here.
    for (const char* kind : {"directory", "fifo"}) {
        SetUp();
        if (std::strcmp(kind, "directory") == 0) make_dir("QXW.EXE");
        else ASSERT_EQ(mkfifo(host("QXW.EXE").c_str(), 0644), 0);
        push_script(typed("D:\\") + enter());
        EXPECT_TRUE(sim::run([] { read_options_from_exe(); })) << kind;
        EXPECT_EQ(sim::text_at(0, 21, 55), not_found_line) << kind;

        sim::reset();
        std::strcpy(target_path, "D:\\QXW.EXE");
        push_script(enter());
        EXPECT_TRUE(sim::run([] { ask_write_target(); })) << kind;
        EXPECT_EQ(sim::text_at(0, 21, 55), not_found_line) << kind;
        std::remove(host("QXW.EXE").c_str());
        TearDown();
    }
}

// Where F1 reads from when the place named has no QXW.EXE: the program F6
// would run (the current directory, then PATH), and only then.
struct FallbackCase {
    const char* name;
    bool in_root;        // D:\QXW.EXE holds the odd record
    const char* on_path; // the PATH directory's QXW.EXE: "" none, else its mode
    bool in_here;        // the current directory holds one (the record of PATH's)
    const char* typed;
    const char* reads;   // "root", "path", "here" or "none" (not found)
};

class ReadFallback : public ExePrompts, public ::testing::WithParamInterface<FallbackCase> {
protected:
    // The record of the copy on PATH. The copy in the current directory also gets lines_per_page =
    // 20, which tells the two apart after reading.
    OptionBlock path_record() const {
        OptionBlock block = builtin_options;
        block.chars_per_line = 40;
        return block;
    }
};

TEST_P(ReadFallback, TakesTheProgramF6RunsOnlyWhenThePlaceNamedHasNone) {
    const FallbackCase& c = GetParam();
    if (c.in_root) put_sample(odd_record());
    std::string path_file = path_dir + "/QXW.EXE";
    if (*c.on_path) {
        OptionBlock block = path_record();
        write_host_file(path_file, sample_exe_image(&block));
        // The mode is octal text, so "755" becomes 0755. With "644" the file has no execute bit,
        // and F1 passes it over just as F6 would.
        ASSERT_EQ(chmod(path_file.c_str(), static_cast<mode_t>(std::strtol(c.on_path, nullptr, 8))), 0);
    }
    std::string here_file = here + "/QXW.EXE";
    if (c.in_here) {
        OptionBlock block = path_record();
        block.lines_per_page = 20;
        write_host_file(here_file, sample_exe_image(&block));
        ASSERT_EQ(chmod(here_file.c_str(), 0755), 0);
    }
    push_script(typed(c.typed) + enter());
    if (std::strcmp(c.reads, "none") == 0) {
        EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
        EXPECT_EQ(sim::text_at(0, 21, 55), not_found_line);
        EXPECT_TRUE(holds(builtin_options));
        return;
    }
    EXPECT_EQ(read_options_from_exe(), 0);
    if (std::strcmp(c.reads, "root") == 0) {
        EXPECT_TRUE(holds(odd_record()));
        EXPECT_EQ(std::string(target_path), std::string(c.typed) + "QXW.EXE");
    } else if (std::strcmp(c.reads, "path") == 0) {
        EXPECT_TRUE(holds(path_record()));
        // The fallback replaces what was typed with the full DOS path of the file it found, so a
        // later F2 opens with the file that was really read.
        EXPECT_EQ(std::string(target_path), dos_path_of(path_file));
    } else {
        EXPECT_EQ(current_options.lines_per_page, 20);
        // Nothing typed leaves the bare name QXW.EXE, which the current directory satisfies; PATH
        // is not consulted and its copy stays unread.
        EXPECT_STREQ(target_path, "QXW.EXE");
    }
}

// In the last case D:\TOOLS makes D:\TOOLSQXW.EXE. That is no file called QXW.EXE, so the fallback
// does not start although PATH holds one that runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFallback,
    ::testing::Values(FallbackCase{"EmptyPromptTakesThePathOne", false, "755", false, "", "path"},
                      FallbackCase{"EmptyPromptReadsTheCurrentOneAsBefore", false, "755", true, "", "here"},
                      FallbackCase{"ATypedDirectoryWithOneKeepsIt", true, "755", false, "D:\\", "root"},
                      FallbackCase{"ATypedDirectoryWithoutOneTakesThePathOne", false, "755", false, "D:\\", "path"},
                      FallbackCase{"NoneAnywhereIsNotFound", false, "", false, "", "none"},
                      FallbackCase{"OneF6WouldNotRunIsNotFound", false, "644", false, "", "none"},
                      FallbackCase{"ADirectoryWithoutItsBackslashNamesNoQxwExe", false, "755", false, "D:\\TOOLS", "none"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ExePrompts, F2ThePrefilledNameTakesTheProgramF6RunsAndShowsItOnRowTwo) {
    std::string path_file = path_dir + "/QXW.EXE";
    OptionBlock odd = odd_record();
    std::string before = sample_exe_image(&odd);
    write_host_file(path_file, before);
    ASSERT_EQ(chmod(path_file.c_str(), 0755), 0);
    // The program starts with the built-in record on the form and writes it.
    push_script(Script{ScriptKey(key_f(2))} + enter() + enter() + Script{ScriptKey(key_f(10))});
    // ask_write_target by itself takes one Enter, so the second one goes to the rest of F2. The
    // true result shows that the program ended through F10 and did not stop for lack of keys.
    ASSERT_TRUE(run_program(dos_path_of(root + "/QXSET.EXE")));
    std::string after = read_host_file(path_file);
    EXPECT_NE(after, before);
    EXPECT_TRUE(block_at(after, block_offset(after, {}), builtin_options));
    EXPECT_EQ(std::string(target_path), dos_path_of(path_file));
    // Row 2 named it after the write (the screen is cleared at F10).
    EXPECT_NE(sim::output().find("\x1b[3;49H..." + dos_path_of(path_file).substr(dos_path_of(path_file).size() - 27)),
              std::string::npos);

    // A file named otherwise that is not there is not found, whatever PATH holds.
    sim::reset();
    std::strcpy(target_path, "D:\\OTHER.EXE");
    push_script(enter());
    EXPECT_TRUE(sim::run([] { ask_write_target(); }));
    EXPECT_EQ(sim::text_at(0, 21, 55), not_found_line);
}

TEST_F(ExePrompts, RowTwoShowsTheEndOfAPathTooLongForIt) {
    // The tail that is kept is "long-directory\" (15 bytes), the four bytes of the Japanese name
    // and "\QXW.EXE" (8): 27 in all, and 30 with the three dots.
    std::strcpy(target_path, "C:\\tmp\\a-rather-long-directory\\\x93\xfa\x96\x7b\\QXW.EXE");
    EXPECT_FALSE(sim::run([] { show_page_fields(0, 0); }));
    // 30 cells: "..." and the last 27 bytes, from a character's start.
    EXPECT_EQ(sim::text_at(48, 2, 30), "...long-directory\\\x93\xfa\x96\x7b\\QXW.EXE");
}

TEST_F(ExePrompts, ARejectedVersionAsksAgain) {
    SampleExeShape old;
    old.version_text = "1.32 ";
    put_sample(odd_record(), old);
    push_script(typed("D:\\") + enter());
    EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
    EXPECT_EQ(sim::text_at(0, 21, 72), version_line);
    EXPECT_STREQ(target_version, "----");

    sim::reset();
    // The second Enter answers the message and Esc reaches the reopened prompt. The refused file
    // leaves neither its block nor its version behind.
    EXPECT_EQ(read_with(typed("D:\\") + enter() + enter() + esc()), 15);
    EXPECT_TRUE(holds(builtin_options));
    EXPECT_STREQ(target_version, "----");
}

TEST_F(ExePrompts, AFileWithoutATagShowsTheVersionMessageTwice) {
    SampleExeShape untagged;
    untagged.version_tag = false;
    put_sample(odd_record(), untagged);
    // One Enter for the field and one for each of the two messages, then Esc at the new prompt.
    // Each message rings twice, hence the four bells.
    EXPECT_EQ(read_with(typed("D:\\") + enter() + enter() + enter() + esc()), 15);
    EXPECT_EQ(sim::screen().bells, 4u);
}

TEST_F(ExePrompts, AMissingBlockEndsTheCommandWithThePathKept) {
    SampleExeShape wide_gap;
    wide_gap.gap = "1234";
    put_sample(odd_record(), wide_gap);
    push_script(typed("D:\\") + enter());
    EXPECT_TRUE(sim::run([] { read_options_from_exe(); }));
    EXPECT_EQ(sim::text_at(0, 21, 72), version_line);

    sim::reset();
    // Unlike a refused version, a block that is not found does not bring the prompt back: after
    // one Enter the command returns 0 with the options unchanged. A result of 0 alone therefore
    // does not prove that a block was read.
    EXPECT_EQ(read_with(typed("D:\\") + enter() + enter()), 0);
    EXPECT_TRUE(holds(builtin_options));
    EXPECT_STREQ(target_path, "D:\\QXW.EXE");
    EXPECT_STREQ(target_version, "1.33 ");
}

TEST_F(ExePrompts, WritePromptOpensWithThePathAsItStands) {
    std::strcpy(target_path, "D:\\QXW.EXE");
    EXPECT_TRUE(sim::run([] { ask_write_target(); }));
    EXPECT_EQ(sim::text_at(0, 21, static_cast<int>(write_prompt_line.size())), write_prompt_line);
    EXPECT_EQ(sim::text_at(0, 22, 34), "ディレクトリ["_sj + std::string("D:\\QXW.EXE") + std::string(10, ' ') + "]");
    EXPECT_EQ(sim::screen().cursor_column, 13 + 10);
}

TEST_F(ExePrompts, WritePromptTakesTheTextAsThePathOfTheFile) {
    put_sample(builtin_options);
    std::strcpy(target_path, "D:\\QXW.EXE");
    push_script(enter());
    EXPECT_EQ(ask_write_target(), 0);
    EXPECT_STREQ(target_path, "D:\\QXW.EXE");

    sim::reset();
    std::strcpy(target_path, "D:\\");  // a directory alone names no file
    push_script(enter() + enter() + typed("QXW.EXE") + enter());
    EXPECT_EQ(ask_write_target(), 0);
    EXPECT_STREQ(target_path, "D:\\QXW.EXE");
    // Looked for in the whole output, as the message has left the screen by now.
    EXPECT_NE(sim::output().find(not_found_line), std::string::npos);

    sim::reset();
    push_script(esc());
    EXPECT_EQ(ask_write_target(), 15);
    // Choosing a target writes nothing, so the file is the same after the accepted names as after
    // Esc.
    EXPECT_EQ(file_bytes(), sample_exe_image(&builtin_options));
}

// The whole program: F1 from D:\, F2 back into the same file, F8 F1 Enter
// stores the block read into slot 1, F10 saves it in QXSET.ENV.
TEST_F(ExePrompts, ReadWriteBackStoreAndSave) {
    OptionBlock block = odd_record();
    std::string before = put_sample(block);
    push_script(Script{ScriptKey(key_f(1))} + typed("D:\\") + enter() + Script{ScriptKey(key_f(2))} + enter() +
                enter() + Script{ScriptKey(key_f(8)), ScriptKey(key_f(1))} + enter() +
                Script{ScriptKey(key_f(10))});
    ASSERT_TRUE(run_program(dos_path_of(root + "/QXSET.EXE")));
    EXPECT_EQ(file_bytes(), before);  // the same block written back: the same file
    std::string settings = read_host_file(host("QXSET.ENV"));
    // Six times 422 bytes. The block is expected in the first record and in the sixth, which
    // starts at 5 * 422 = 2110.
    ASSERT_EQ(settings.size(), 2532u);
    EXPECT_EQ(std::memcmp(settings.data(), &block, sizeof block), 0);
    EXPECT_EQ(std::memcmp(settings.data() + 5 * 422, &block, sizeof block), 0);
}

// F2 with a directory whose name ends in a byte 0x5C typed at the prompt
// writes the file in it, and the one in the parent stays as it was; F1 reads
// from it.
TEST_F(ExePrompts, AJapaneseDirectoryTypedAtThePromptsIsTheOneUsed) {
    // Code that took the second byte 0x5C for a separator would split such a name and end up at
    // another file than the one typed.
    for (const char* character : backslash_trail_chars) {
        std::string cp932;
        ASSERT_TRUE(cp932_form(character, &cp932)) << character;
        make_dir(character);
        // A second QXW.EXE in the parent directory catches a write that lands one level too high;
        // its image is kept for the comparison.
        std::string parent = put_sample(odd_record());
        put_sample(odd_record(), {}, std::string(character) + "/");
        std::string typed_path = "D:\\" + cp932 + "\\QXW.EXE";
        sim::reset();
        // These globals outlive a run of the program within the test process, so each round sets
        // them back.
        current_options = builtin_options;
        std::strcpy(target_path, "");
        Script clear(std::strlen("QXW.EXE"), ScriptKey(key_backspace));  // the field opens with the path as it stands
        push_script(Script{ScriptKey(key_f(2))} + clear + typed(typed_path.c_str()) + enter() + enter() +
                    Script{ScriptKey(key_f(10))});
        ASSERT_TRUE(run_program(dos_path_of(root + "/QXSET.EXE"))) << character;
        EXPECT_EQ(file_bytes(), parent) << character << ": the file in D:\\ was changed";
        std::string named = file_bytes(std::string(character) + "/QXW.EXE");
        // The file was made with the odd record, so finding the built-in one shows that F2 wrote
        // to this directory.
        EXPECT_TRUE(block_at(named, block_offset(named, {}), builtin_options)) << character;

        sim::reset();
        push_script(Script{ScriptKey(key_f(1))} + typed(("D:\\" + cp932 + "\\").c_str()) + enter() +
                    Script{ScriptKey(key_f(10))});
        ASSERT_TRUE(run_program(dos_path_of(root + "/QXSET.EXE"))) << character;
        EXPECT_EQ(std::string(target_path), typed_path) << character;
        // F10 saved the settings here; without them the next character starts from the same state
        // as the first.
        std::remove(host("QXSET.ENV").c_str());
    }
}

TEST_F(ExePrompts, TheTargetLineShowsTheVersionAndPathAfterF1) {
    put_sample(odd_record());
    push_script(Script{ScriptKey(key_f(1))} + typed("D:\\") + enter());
    // The keys end without F10, so run_program returns false with the main screen still standing;
    // F10 would have cleared the row to be checked.
    EXPECT_FALSE(run_program(dos_path_of(root + "/QXSET.EXE")));
    EXPECT_EQ(sim::text_at(22, 2, 5), "1.33 ");
    EXPECT_EQ(sim::text_at(48, 2, 10), "D:\\QXW.EXE");
}

}  // namespace
