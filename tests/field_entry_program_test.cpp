// Entries started from the command loop with the waiting key, through to the
// current block that F10 saves in QXSET.ENV.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/sim_test.hpp"

namespace {

// Drives the whole program with scripted keys and checks what an entry leaves in the saved
// settings. run_and_save queues the keys, runs the program in an empty directory until F10 ends
// it, and returns the bytes of QXSET.ENV; the tests then look up single fields in them. The file
// holds six records of 422 bytes, 2532 in all, and the current block is the last, at 5 * 422 =
// 2110.
constexpr std::size_t current_block = 2110;

// Runs the program under the keys (which end with F10) and gives the saved file.
std::string run_and_save(const Script& keys) {
    ScratchDir dir;
    // The reset comes before the keys are queued, as it would otherwise clear them.
    sim::reset();
    push_script(keys);
    EXPECT_TRUE(run_program(dos_path_of(dir.file("QXSET.EXE")))) << "the program did not end";
    return read_host_file(dir.file("QXSET.ENV"));
}

// Reads a little-endian word; 300 is stored as 2C 01 and gives 2C + 01 * 256. The casts keep bytes
// above 7F from being sign-extended. Both bytes must lie inside the file.
std::uint16_t word_at(const std::string& file, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(file[offset]) |
                                      static_cast<unsigned char>(file[offset + 1]) << 8);
}

TEST(FieldEntryProgram, ADigitStartsTheEntryAndEnterMovesOn) {
    std::string file = run_and_save(Script{key_right} + typed("2") + Script{key_enter} + typed("3") +
                                    typed("00") + Script{key_enter, key_f(10)});
    ASSERT_EQ(file.size(), 2532u);
    EXPECT_EQ(word_at(file, current_block + offsetof(OptionBlock, kinsoku)), 2);
    EXPECT_EQ(word_at(file, current_block + offsetof(OptionBlock, lines_per_page)), 300);
}

TEST(FieldEntryProgram, UpInsideAnEntryDropsTheValueAndMovesUp) {
    std::string file = run_and_save(Script{key_down} + typed("250") + Script{key_up} + typed("99") +
                                    Script{key_enter, key_f(10)});
    EXPECT_EQ(word_at(file, current_block + offsetof(OptionBlock, lines_per_page)),
              builtin_options.lines_per_page);
    // The cursor went up to field 0, where "99" was stored.
    EXPECT_EQ(word_at(file, current_block + offsetof(OptionBlock, chars_per_line)), 99);
}

TEST(FieldEntryProgram, BeepLengthIsStoredWhenF10EndsItsEntry) {
    // No Enter follows the digits, so F10 has to store the pending 12 before it saves.
    std::string file = run_and_save(Script{key_f(4), key_right, key_down, key_down} + typed("12") +
                                    Script{key_f(10)});
    EXPECT_EQ(word_at(file, current_block + offsetof(OptionBlock, end_beep_length)), 12);
}

TEST(FieldEntryProgram, ALetterOnAHeadingTextOpensTheEditorWithIt) {
    std::string file = run_and_save(Script{key_f(5), key_right} + typed("Hi") + typed("見出"_sj) +
                                    Script{key_enter} + typed("3") + Script{key_enter, key_f(10)});
    std::size_t heading0 = current_block + offsetof(OptionBlock, headings);
    // The text starts 4 bytes into the heading and takes 40 bytes. All of them are compared, so
    // the part behind the new text must be NUL.
    std::string text = file.substr(heading0 + 4, 40);
    std::string expected = std::string(builtin_options.headings[0].text) + std::string("Hi見出"_sj);
    EXPECT_EQ(text, expected + std::string(40 - expected.size(), '\0'));
    // Enter moved on to the print position of the second heading.
    EXPECT_EQ(word_at(file, heading0 + sizeof(HeadingLine)), 3);
}

TEST(FieldEntryProgram, EscOnAHeadingTextKeepsItAndTheCursorStays) {
    // Enter opens the editor and Esc throws "xyz" away. The next Enter opens the same heading
    // again, where "A" goes behind the unchanged text.
    std::string file = run_and_save(Script{key_f(5), key_right, key_enter} + typed("xyz") +
                                    Script{key_esc, key_enter} + typed("A") + Script{key_enter, key_f(10)});
    std::size_t heading0 = current_block + offsetof(OptionBlock, headings);
    std::string stored(builtin_options.headings[0].text);
    EXPECT_EQ(std::string(file.c_str() + heading0 + 4), stored + "A");
}

}  // namespace
