// The pattern search over a file: the skipping rule, the lead-in reach, and
// matches that straddle the stream's buffer.
#include <gtest/gtest.h>

#include "exchange/exe_stream.hpp"
#include "platform/dos_files.hpp"
#include "tests/support/drive_fixture.hpp"

namespace {

// Runs the pattern search over small files on the simulated drive D: and checks where the stream
// stands afterwards. A test writes the file HAY, opens it as a stream, scans for a pattern and in
// some cases goes on to the FF FF lead-in, then reads the position just behind the match. The
// expected positions pin down one odd rule: the byte that breaks a partial match is used up and is
// not tried as a new start.
class ScanFor : public DriveFixture {
protected:
    // Searches D:\HAY for the pattern (then the lead-in when `then_lead_in`);
    // the stream's position after a find, else -1.
    long search(const std::string& hay, const std::string& pattern, bool then_lead_in = false) {
        make_file("HAY", hay);
        static ExeStream stream;
        EXPECT_TRUE(exe_open(stream, "D:\\HAY", dos_read_only));
        const auto* bytes = reinterpret_cast<const unsigned char*>(pattern.data());
        bool found = scan_for(stream, bytes, static_cast<unsigned>(pattern.size()));
        // The lead-in scan starts where the first scan left the stream, so it must follow a
        // successful find with no read in between.
        if (found && then_lead_in) found = scan_for_lead_in(stream);
        long at = found ? exe_tell(stream) : -1;
        exe_close(stream);
        return at;
    }
};

struct ScanCase {
    const char* name;
    std::string hay;
    std::string pattern;
    long after;  // -1: not found
};

class ScanForCases : public ScanFor, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanForCases, FindsOrSkips) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(search(c.hay, c.pattern), c.after);
}

// In "VVersion" the second V breaks the match and is consumed, leaving "ersion", so nothing is
// found. A later full copy is still seen: after the broken "QQXW FLAGS" and a blank (11 bytes),
// the 9-byte marker ends at 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanForCases,
    ::testing::Values(ScanCase{"AtTheStart", "Version 1.33", "Version", 7},
                      ScanCase{"InTheMiddle", "xx Version 1.33", "Version", 10},
                      ScanCase{"AtTheVeryEnd", "abcVersion", "Version", 10},
                      ScanCase{"FirstOfTwo", "VersionVersion", "Version", 7},
                      ScanCase{"DoubledFirstLetter", "VVersion 1.33", "Version", -1},
                      ScanCase{"RestartInsidePartialMatch", "VerVersion", "Version", -1},
                      ScanCase{"StrayQBeforeMarker", std::string("QQXW FLAGS\xFF\xFF", 12), "QXW FLAGS", -1},
                      ScanCase{"SecondCopyAfterABreak", "QQXW FLAGS QXW FLAGS", "QXW FLAGS", 20},
                      ScanCase{"CutShort", "Versio", "Version", -1},
                      ScanCase{"EmptyFile", "", "Version", -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ScanFor, FindsAPatternAcrossTheBufferBoundary) {
    // The 7-byte match is placed with 3 bytes before the buffer's edge, with 1 byte before it,
    // wholly behind it, and ending one byte short of the third edge.
    for (std::size_t start : {exe_stream_buffer_size - 3, exe_stream_buffer_size - 1, exe_stream_buffer_size,
                              3 * exe_stream_buffer_size - 8}) {
        std::string hay = std::string(start, 'x') + "Version" + std::string(100, 'z');
        EXPECT_EQ(search(hay, "Version"), static_cast<long>(start + 7)) << start;
        // The skipping rule holds across the boundary too.
        hay = std::string(start - 1, 'x') + "VVersion" + std::string(100, 'z');
        EXPECT_EQ(search(hay, "Version"), -1) << start;
    }
}

struct LeadInCase {
    const char* name;
    std::string after_marker;
    long after;  // offset after FF FF from the file's start, -1: not found
};

class LeadInCases : public ScanFor, public ::testing::WithParamInterface<LeadInCase> {};

TEST_P(LeadInCases, MustEndWithinFiveBytesOfTheMarker) {
    const LeadInCase& c = GetParam();
    EXPECT_EQ(search("QXW FLAGS" + c.after_marker + "block", "QXW FLAGS", true), c.after);
}

// The marker is 9 bytes long, so a three-byte gap plus FF FF ends at 14, the furthest allowed; a
// fourth gap byte would end it at 15. The literal "\xFF" stands apart from "a" because the letter
// would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadInCases,
    ::testing::Values(LeadInCase{"NoGap", "\xFF\xFF", 11}, LeadInCase{"OneByteGap", std::string("\0\xFF\xFF", 3), 12},
                      LeadInCase{"ThreeByteGap", "abc\xFF\xFF", 14}, LeadInCase{"FourByteGap", "abcd\xFF\xFF", -1},
                      LeadInCase{"LoneFFInTheGap", "\xFF" "a\xFF\xFF", 13},
                      LeadInCase{"ThreeFFs", "\xFF\xFF\xFF", 11}, LeadInCase{"NoLeadIn", "abcdefgh", -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ScanFor, LeadInCutByTheEndOfTheFile) {
    make_file("HAY", "QXW FLAGS\xFF");
    static ExeStream stream;
    ASSERT_TRUE(exe_open(stream, "D:\\HAY", dos_read_only));
    // The length comes from sizeof, so the marker array must hold no terminating NUL, which would
    // be searched for as well.
    EXPECT_TRUE(scan_for(stream, option_marker, sizeof option_marker));
    EXPECT_FALSE(scan_for_lead_in(stream));
    EXPECT_TRUE(stream.at_end);
    exe_close(stream);
}

TEST_F(ScanFor, ReadsAfterTheMatchContinueFromIt) {
    make_file("HAY", "..Version 1.40 rest");
    static ExeStream stream;
    ASSERT_TRUE(exe_open(stream, "D:\\HAY", dos_read_only));
    ASSERT_TRUE(scan_for(stream, version_tag, sizeof version_tag));
    EXPECT_EQ(exe_get(stream), ' ');
    // Zeroed and longer than the five bytes read first, so the text is terminated for the string
    // comparison.
    char text[8] = {};
    EXPECT_EQ(exe_read(stream, text, 5), 5u);
    EXPECT_STREQ(text, "1.40 ");
    EXPECT_EQ(exe_read(stream, text, 8), 4u);  // a short read at the end
    EXPECT_TRUE(stream.at_end);
    EXPECT_EQ(exe_get(stream), -1);
    exe_close(stream);
}

}  // namespace
