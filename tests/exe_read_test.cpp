// Reading the block out of QXW.EXE: the version check, the block search and
// the messages, over crafted files.
#include <gtest/gtest.h>

#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "tests/support/exe_fixture.hpp"

namespace {

// The text is 17 double-width characters, 34 columns, so 38 spaces fill it to the 72 columns that
// text_at(0, 21, 72) returns. version_line reaches the same width with 52 columns of text and 20
// spaces.
const std::string read_failed_line = "ＱＸ．ＥＸＥの読み込みが出来ません"_sj + std::string(38, ' ');
const std::string version_line = "ＱＸ．ＥＸＥのバージョンが1.33以外のバージョンです。"_sj + std::string(20, ' ');

struct VersionCase {
    const char* name;
    SampleExeShape shape;
    int mismatch;
    const char* shown;     // target_version afterwards
    // The test pushes this many keys beforehand and expects none left, so a message that took no
    // key would show up as a leftover.
    int messages;          // keys the messages wait for
};

SampleExeShape with_version(const char* text) {
    SampleExeShape shape;
    shape.version_text = text;
    return shape;
}

SampleExeShape without_tag() {
    SampleExeShape shape;
    shape.version_tag = false;
    return shape;
}

class CheckVersion : public ExeFixture, public ::testing::WithParamInterface<VersionCase> {};

// Runs check_version over one crafted image per case and looks at its three effects: the mismatch
// flag, the text kept in target_version, and the message on row 21 where one is due.
TEST_P(CheckVersion, ComparesTheFirstFourBytesWithOnePointThreeThree) {
    const VersionCase& c = GetParam();
    put_exe(sample_exe_image(&builtin_options, c.shape));
    for (int i = 0; i < c.messages; ++i) sim::push_key(key_enter);
    check_version("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, c.mismatch);
    EXPECT_STREQ(target_version, c.shown);
    EXPECT_EQ(sim::keys_left(), 0u);
    if (c.messages) {
        EXPECT_EQ(sim::text_at(0, 21, 72), version_line);
    }
}

// Only a version below 1.33 sets the flag: "1.40" and "2.00" pass. "1.3 " counts as lower because
// the space (0x20) in fourth place is below '3' (0x33). Without a tag the flag is set too, the
// shown text becomes "----" and a message waits for a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckVersion,
    ::testing::Values(VersionCase{"Below", with_version("1.32 "), 1, "1.32 ", 0},
                      VersionCase{"Equal", with_version("1.33 "), 0, "1.33 ", 0},
                      VersionCase{"Above", with_version("1.40 "), 0, "1.40 ", 0},
                      VersionCase{"Major", with_version("2.00x"), 0, "2.00x", 0},
                      VersionCase{"Old", with_version("0.99 "), 1, "0.99 ", 0},
                      VersionCase{"ShortText", with_version("1.3 \x01"), 1, "1.3 \x01", 0},
                      VersionCase{"TextWithZero", with_version(std::string("1.5\0z", 5).c_str()), 0, "1.5", 0},
                      VersionCase{"NoTag", without_tag(), 1, "----", 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// No file is put in place, so the open fails. That must count as a mismatch and give the read
// message, not the version one.
TEST_F(ExeFixture, CheckVersionOfAFileThatCannotBeOpened) {
    sim::push_key(key_enter);
    check_version("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, 1);
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
    EXPECT_EQ(sim::keys_left(), 0u);
}

TEST_F(ExeFixture, CheckVersionOfATagAtTheEndOfTheFile) {
    put_exe("MZ Version 1.4");  // separator then only three bytes
    check_version("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, 0);
    // Comparing 16 bytes, not just the string, proves the rest of the field is zero: three
    // characters and 13 zeros.
    EXPECT_EQ(std::string(target_version, 16), std::string("1.4") + std::string(13, '\0'));
}

TEST_F(ExeFixture, ShowExchangeErrorPutsTheMessageOnRow21AndWaitsForAKey) {
    for (int kind : {0, 1}) {
        // A fresh screen for both kinds keeps the bell count at two per message and leaves no keys
        // over from the round before.
        sim::reset();
        // Filling the row with 80 letters makes it visible which columns the message overwrites: 0
        // to 71 change, 72 to 79 keep their 'a'.
        put_text(0, 21, 37, std::string(80, 'a').c_str(), 0, 0);
        put_text(0, 22, 33, "prompt line", 0, 0);
        sim::push_keys({key_word(0x1E, 'a'), key_word(0x30, 'b')});
        show_exchange_error(kind);
        EXPECT_EQ(sim::text_at(0, 21, 72), kind == 0 ? read_failed_line : version_line);
        // Columns 0 and 71 are the two ends of the message, so the padding must carry the colour
        // as well as the text.
        EXPECT_EQ(sim::cell(0, 21).colour, 1);
        EXPECT_EQ(sim::cell(71, 21).colour, 1);
        EXPECT_EQ(sim::text_at(72, 21, 8), std::string(8, 'a'));  // 70 blanked, 72 written
        EXPECT_EQ(sim::text_at(0, 22, 11), "prompt line");
        EXPECT_EQ(sim::screen().bells, 2u);
        EXPECT_EQ(sim::keys_left(), 1u);  // one key taken
    }
}

struct BlockCase {
    const char* name;
    SampleExeShape shape;
    bool read;
};

// The gap is the run of bytes between the marker and the lead-in. The cases below put the limit
// between three bytes, still read, and four, refused.
SampleExeShape with_gap(std::size_t bytes) {
    SampleExeShape shape;
    shape.gap = std::string(bytes, '\x01');
    return shape;
}

// One extra Q directly before a complete marker is expected to make the search miss it, so this
// case counts as not read.
SampleExeShape stray_q() {
    SampleExeShape shape;
    shape.before_marker = "Q";
    return shape;
}

SampleExeShape cut_block(std::size_t bytes) {
    SampleExeShape shape;
    shape.block_bytes = bytes;
    return shape;
}

SampleExeShape no_marker() {
    SampleExeShape shape;
    shape.marker = false;
    return shape;
}

SampleExeShape no_lead_in() {
    SampleExeShape shape;
    shape.lead_in = false;
    return shape;
}

// With 100000 bytes of filler the block lies past offset 65536, so a position held in 16 bits
// could not reach it.
SampleExeShape big_file() {
    SampleExeShape shape;
    shape.filler = 100000;
    shape.tail = 5001;
    return shape;
}

class ReadEmbeddedBlock : public ExeFixture, public ::testing::WithParamInterface<BlockCase> {};

// A block is taken whole or not at all. On failure current_options must equal builtin_options,
// with nothing of the file's odd_record in it, and the version message appears even though the
// file could be opened.
TEST_P(ReadEmbeddedBlock, ReadsAWholeBlockOrNothing) {
    const BlockCase& c = GetParam();
    OptionBlock in_file = odd_record();
    put_exe(sample_exe_image(&in_file, c.shape));
    // Only a refused block shows a message, so only then is a key needed. After a good read row 21
    // must still be blank.
    if (!c.read) sim::push_key(key_enter);
    read_embedded_block("D:\\QXW.EXE");
    const OptionBlock& expected = c.read ? in_file : builtin_options;
    EXPECT_EQ(std::memcmp(&current_options, &expected, sizeof expected), 0);
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_EQ(sim::text_at(0, 21, 72), c.read ? std::string(72, ' ') : version_line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadEmbeddedBlock,
                         ::testing::Values(BlockCase{"NoGap", with_gap(0), true},
                                           BlockCase{"ThreeByteGap", with_gap(3), true},
                                           BlockCase{"FourByteGap", with_gap(4), false},
                                           BlockCase{"StrayQ", stray_q(), false},
                                           BlockCase{"NoMarker", no_marker(), false},
                                           BlockCase{"NoLeadIn", no_lead_in(), false},
                                           BlockCase{"CutShort", cut_block(421), false},
                                           BlockCase{"EndsAtTheLeadIn", cut_block(0), false},
                                           BlockCase{"EndsWithTheBlock", [] {
                                                         // With no tail the file ends on the block's last
                                                         // byte, which must still count as a complete block.
                                                         SampleExeShape s;
                                                         s.tail = 0;
                                                         return s;
                                                     }(), true},
                                           BlockCase{"OverSixtyFourKiB", big_file(), true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ExeFixture, ReadEmbeddedBlockOfAFileThatCannotBeOpened) {
    sim::push_key(key_enter);
    read_embedded_block("D:\\QXW.EXE");
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
    EXPECT_EQ(std::memcmp(&current_options, &builtin_options, sizeof builtin_options), 0);
}

// A directory has the right name but no readable content. Both calls report it and take one key
// each, hence two keys; the row checked at the end holds the second call's message.
TEST_F(ExeFixture, ADirectoryNamedQxwExeCannotBeRead) {
    make_dir("QXW.EXE");
    sim::push_keys({key_enter, key_enter});
    check_version("D:\\QXW.EXE");
    read_embedded_block("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, 1);
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
}

}  // namespace
