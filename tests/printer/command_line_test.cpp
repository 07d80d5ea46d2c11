// The print program's command line and where its record comes from: the
// overrides, --options with a QXSET.ENV or a file with an embedded block, the
// utility's address with the memory on descriptor 3, usage errors and the
// exit status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/option_block.hpp"
#include "printer/program/record_source.hpp"
#include "tests/printer/page_fixture.hpp"
#include "tests/printer/pdf_readback.hpp"
#include "tests/printer/qxw_run.hpp"
#include "tools/sample_exe_image.hpp"

namespace {

std::string record_bytes(const OptionBlock& block) {
    // The length is given explicitly because the record is full of zero bytes, at which a plain C
    // string would stop.
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// The built-in record with one word changed. The number acts as a tag: when --show-options prints
// it, the record is known to have come from the source the test set up.
OptionBlock with_chars_per_line(unsigned value) {
    OptionBlock block = builtin_options;
    block.chars_per_line = static_cast<std::uint16_t>(value);
    return block;
}

// ---- overrides ----

struct OverrideCase {
    const char* arg;
    // The member's name as --show-options prints it; a refusal must also mention it on standard
    // error.
    const char* member;
    const char* value;  // nullptr: refused with a usage error
};

class Override : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(Override, SetsItsWordOrIsRefused) {
    const OverrideCase& c = GetParam();
    QxwRun run = run_qxw({"--show-options", c.arg});
    if (c.value) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(shown(run.out, c.member), c.value);
    } else {
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.member), std::string::npos) << run.err;
        // A refused override must stop the run before the record is printed, so standard output
        // stays empty.
        EXPECT_EQ(run.out, "");
    }
}

// A bare letter sets 1, upper and lower case mean the same, and each word has its own upper limit,
// tried here at its edge for several of them (/K3 stands, /k4 is refused). Leading zeros do not
// count against the number, so /K0003 is 3. The long run of nines does not fit a signed 64-bit
// integer and must be refused rather than wrap to something in range.
INSTANTIATE_TEST_SUITE_P(
    Letters, Override,
    ::testing::Values(
        OverrideCase{"/B", "end_beep_length", "1"}, OverrideCase{"/b9999", "end_beep_length", "9999"},
        OverrideCase{"/B10000", "end_beep_length", nullptr}, OverrideCase{"/D1", "date_separator", "1"},
        OverrideCase{"/d2", "date_separator", nullptr}, OverrideCase{"/E3", "paper_size", "3"},
        OverrideCase{"/e4", "paper_size", nullptr}, OverrideCase{"/h", "heading_print", "1"},
        OverrideCase{"/H0", "heading_print", "0"}, OverrideCase{"/I0", "columns", "0"},
        OverrideCase{"/i6", "columns", nullptr}, OverrideCase{"/J", "ank_font", "1"},
        OverrideCase{"/K3", "kinsoku", "3"}, OverrideCase{"/k4", "kinsoku", nullptr},
        OverrideCase{"/n", "line_number_print", "1"}, OverrideCase{"/O1", "odd_even_split", "1"},
        OverrideCase{"/q", "delimiter_print", "1"}, OverrideCase{"/Q2", "delimiter_print", nullptr},
        OverrideCase{"/V1", "line_number_update", "1"}, OverrideCase{"/w", "control_code_mode", "1"},
        OverrideCase{"/Z1", "form_feed_mode", "1"}, OverrideCase{"/z2", "form_feed_mode", nullptr},
        OverrideCase{"/@", "continuous_print", "1"}, OverrideCase{"/@2", "continuous_print", nullptr},
        OverrideCase{"/K0003", "kinsoku", "3"},
        OverrideCase{"/B99999999999999999999", "end_beep_length", nullptr}));

TEST(Override, TheLastOfTwoForOneWordWins) {
    // Both cases of the letter set the same word, and arguments are applied from left to right.
    QxwRun run = run_qxw({"--show-options", "/K1", "/k2"});
    EXPECT_EQ(shown(run.out, "kinsoku"), "2");
}

TEST(Override, AnOverrideTheProgramDoesNotHaveIsAUsageError) {
    QxwRun run = run_qxw({"/A", "notes.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown override /A"), std::string::npos) << run.err;
}

TEST(Override, AnAbsolutePathIsAFileNotAnOverride) {
    // An override is a slash, one letter or @, then nothing but digits. "/bin" has further
    // letters, "/K3x" ends in one and "/n/" ends in a slash, so all of these are paths.
    for (const char* path : {"/home/me/notes.txt", "/bin", "/K3x", "/n/"}) EXPECT_FALSE(is_override(path)) << path;
    for (const char* arg : {"/K3", "/k", "/@1", "/B0"}) EXPECT_TRUE(is_override(arg)) << arg;
    QxwRun run = run_qxw({"-o", "/nonexistent-dir/out.pdf", "/bin/none.txt"});
    // Status 1 rather than 2 shows that the path got as far as being opened as a file and was not
    // turned down as a usage error.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/bin/none.txt"), std::string::npos) << run.err;
}

// ---- the built-in record and --options ----

TEST(Record, TheBuiltInRecordIsTheOneOfTheUtility) {
    QxwRun run = run_qxw({"--show-options"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(shown(run.out, "chars_per_line"), "136");
    EXPECT_EQ(shown(run.out, "typeface"), "2");
    // A heading is printed as its position, its extra word and its text, here 1, 3 and the text
    // with its leading space.
    EXPECT_EQ(shown(run.out, "heading1"), "1 3  File Name %N  Page %P ");
}

TEST(Record, OptionsFromAQxsetEnvTakeItsCurrentBlock) {
    ScratchDir dir;
    std::string settings;
    // The settings file is six records end to end, 6 * 422 = 2532 bytes: the five presets, then
    // the current block. The presets are tagged 30 to 34, so reading the wrong record would show
    // as one of those instead of 77.
    for (unsigned preset = 0; preset < 5; ++preset) settings += record_bytes(with_chars_per_line(30 + preset));
    settings += record_bytes(with_chars_per_line(77));
    write_file(dir.file("QXSET.ENV"), settings);
    // The override must act on the record from the file, so both the 77 and the changed kinsoku
    // have to show.
    QxwRun run = run_qxw({"--options", dir.file("QXSET.ENV"), "--show-options", "/K2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shown(run.out, "chars_per_line"), "77");
    EXPECT_EQ(shown(run.out, "kinsoku"), "2");
}

// Heading texts are CP932 in the record; --show-options writes them as the
// locale writes Japanese text, or as their bytes where it cannot.
struct HeadingLocaleCase {
    const char* name;
    const char* locale;
    const char* expected;  // heading0's text as written
};

class ShowOptionsHeadings : public ::testing::TestWithParam<HeadingLocaleCase> {};

TEST_P(ShowOptionsHeadings, InTheLocalesEncoding) {
    const HeadingLocaleCase& c = GetParam();
    // newlocale returns null for a locale this machine lacks; the case is then skipped, as the
    // program could not use the locale either.
    locale_t probe = newlocale(LC_CTYPE_MASK, c.locale, static_cast<locale_t>(nullptr));
    if (probe == static_cast<locale_t>(nullptr)) GTEST_SKIP() << c.locale << " is not installed";
    freelocale(probe);
    OptionBlock block = builtin_options;
    // The whole text is cleared first, so nothing of the longer built-in heading remains after the
    // new one's zero.
    std::memset(block.headings[0].text, 0, sizeof block.headings[0].text);
    std::strcpy(block.headings[0].text, "\x83\x79\x81\x5B\x83\x57 %P");  // ページ %P
    ScratchDir dir;
    std::string settings;
    // All six records are the same, so this case does not depend on which of them is read.
    for (int slot = 0; slot < 6; ++slot) settings += record_bytes(block);
    write_file(dir.file("QXSET.ENV"), settings);
    // run_qxw takes the locale from this global. It is put back right after the run, before any
    // check, so that later tests run in the usual one.
    qxw_run_locale = c.locale;
    QxwRun run = run_qxw({"--options", dir.file("QXSET.ENV"), "--show-options"});
    qxw_run_locale = "C.UTF-8";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shown(run.out, "heading0"), std::to_string(block.headings[0].position) + " " +
                                              std::to_string(block.headings[0].extra) + " " + c.expected);
}

// The same three kana in each encoding. In the plain C locale they cannot be written, so the
// record's own bytes come out, which is why the last case expects the same bytes as the Shift JIS
// one.
const HeadingLocaleCase heading_locale_cases[] = {
    {"Utf8", "C.UTF-8", "ページ %P"},
    {"EucJp", "ja_JP.eucJP", "\xA5\xDA\xA1\xBC\xA5\xB8 %P"},
    {"ShiftJis", "ja_JP.SJIS", "\x83\x79\x81\x5B\x83\x57 %P"},
    {"AsciiKeepsTheBytes", "C", "\x83\x79\x81\x5B\x83\x57 %P"},
};

INSTANTIATE_TEST_SUITE_P(Record, ShowOptionsHeadings, ::testing::ValuesIn(heading_locale_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

struct EmbeddedCase {
    const char* name;
    // Bytes placed between the marker and what has to follow it: up to three are accepted, a
    // fourth is not.
    std::size_t gap;
    std::size_t block_bytes;
    bool accepted;
};

class OptionsFromEmbeddedBlock : public ::testing::TestWithParam<EmbeddedCase> {};

TEST_P(OptionsFromEmbeddedBlock, FollowsTheMarkerAndLeadIn) {
    const EmbeddedCase& c = GetParam();
    ScratchDir dir;
    OptionBlock block = with_chars_per_line(222);
    SampleExeShape shape;
    shape.gap = std::string(c.gap, '\x01');
    shape.block_bytes = c.block_bytes;
    // A block that is cut short gets no tail. Bytes after it would make up the missing length, and
    // the case would no longer be one of a file that ends too early.
    shape.tail = c.block_bytes < 422 ? 0 : 16;
    write_file(dir.file("OLD.EXE"), sample_exe_image(&block, shape));
    QxwRun run = run_qxw({"--show-options", "--options", dir.file("OLD.EXE")});
    if (c.accepted) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(shown(run.out, "chars_per_line"), "222");
    } else {
        EXPECT_EQ(run.status, 2);
        // The message must name the file, since the command line alone does not say which source
        // was at fault.
        EXPECT_NE(run.err.find("OLD.EXE"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OptionsFromEmbeddedBlock,
                         ::testing::Values(EmbeddedCase{"NoGap", 0, 422, true},
                                           EmbeddedCase{"GapOfThree", 3, 422, true},
                                           EmbeddedCase{"GapOfFour", 4, 422, false},
                                           EmbeddedCase{"CutShort", 2, 300, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Record, OptionsFromABlockWhereverItFallsInTheFile) {
    ScratchDir dir;
    OptionBlock block = with_chars_per_line(99);
    // The file is read in 64 KiB slices: the marker, the lead-in and the block
    // each come to lie across a slice's end somewhere in this range.
    for (std::size_t filler = 65300; filler < 65560; filler += 9) {
        SampleExeShape shape;
        // The step of 9 makes 29 files with fillers from 65300 to 65552, which moves the parts
        // across the boundary at 65536 a few bytes at a time.
        shape.filler = filler;
        write_file(dir.file("BIG.EXE"), sample_exe_image(&block, shape));
        QxwRun run = run_qxw({"--show-options", "--options", dir.file("BIG.EXE")});
        EXPECT_EQ(shown(run.out, "chars_per_line"), "99") << "filler " << filler << ": " << run.err;
    }
}

TEST(Record, OptionsFromAFileWithoutABlockOrMissingAreRefused) {
    ScratchDir dir;
    write_file(dir.file("plain.txt"), "nothing here\n");
    // In turn: a file with no block, a name that does not exist, the directory itself, and a
    // device that never reaches an end, where the search has to give up by itself.
    for (const std::string& path : {dir.file("plain.txt"), dir.file("missing"), dir.file(""), std::string("/dev/zero")}) {
        QxwRun run = run_qxw({"--options", path, "--show-options"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    }
}

// ---- the utility's address on descriptor 3 ----

// One MiB of conventional memory with `block` at `linear`, as the utility lays it out.
int memory_with(const OptionBlock& block, std::size_t linear) {
    // Makes an unnamed file in memory to hand to the program; the caller owns the descriptor and
    // closes it. The checks are EXPECT because ASSERT needs a function that returns void.
    int fd = memfd_create("test-conventional-memory", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    // 1 << 20 is 1048576 bytes, and the part not written below reads as zeros.
    EXPECT_EQ(ftruncate(fd, 1 << 20), 0);
    EXPECT_EQ(pwrite(fd, &block, sizeof block, static_cast<off_t>(linear)), static_cast<ssize_t>(sizeof block));
    return fd;
}

struct AddressCase {
    const char* name;
    const char* argument;
    // Where the test puts the record; the program has to reach the same place from the number in
    // the argument.
    std::size_t linear;
};

class AddressRecord : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressRecord, IsReadAtSegmentTimesSixteenPlusOffset) {
    const AddressCase& c = GetParam();
    int memory = memory_with(with_chars_per_line(321), c.linear);
    // /n follows the address, so this also checks that overrides are still read after it and act
    // on the record from memory.
    QxwRun run = run_qxw({"--show-options", c.argument, "/n"}, ".", memory);
    close(memory);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shown(run.out, "chars_per_line"), "321");
    EXPECT_EQ(shown(run.out, "line_number_print"), "1");
}

// The number holds the segment in its upper 16 bits and the offset in the lower 16. 65537 is
// 0x00010001: segment 1, offset 1, so 1 * 16 + 1 = 0x11. The literals are split after \x1b because
// the digits that follow would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Addresses, AddressRecord,
                         ::testing::Values(
                             // segment 0x1F00, offset 0: what the utility passes
                             AddressCase{"Utility", "/\x1b" "520093696", 0x1F000},
                             // segment 0x9000, offset 0x0010: a negative number
                             AddressCase{"HighSegment", "/\x1b-1879048176", 0x90010},
                             AddressCase{"SegmentAndOffset", "/\x1b" "65537", 0x11}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AddressRecord, NamesAfterItThatStartWithADashAreFiles) {
    ScratchDir dir;
    // A file whose name is also the option -o. Given last without an address before it, -o would
    // be a usage error for want of its argument.
    write_file(dir.file("-o"), "text of dash\n");
    int memory = memory_with(builtin_options, 0x1F000);
    // No spooler and no destination, whatever this machine has.
    setenv("CUPS_SERVER", dir.file("no-spooler.sock").c_str(), 1);
    // The value is copied, since setenv may overwrite or move what getenv points to.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // A destination set in the user's home directory must not be found either, so HOME points to
    // the scratch directory during the run.
    setenv("HOME", dir.file("").c_str(), 1);
    std::string lpdest = std::getenv("LPDEST") ? std::getenv("LPDEST") : "";
    std::string printer = std::getenv("PRINTER") ? std::getenv("PRINTER") : "";
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    QxwRun run = run_qxw({"/\x1b" "520093696", "/n", "-o"}, dir.file(""), memory);
    // The environment belongs to the whole test process, so it is restored before the checks.
    // Variables that were empty or absent at the start stay unset.
    unsetenv("CUPS_SERVER");
    setenv("HOME", home.c_str(), 1);
    if (!lpdest.empty()) setenv("LPDEST", lpdest.c_str(), 1);
    if (!printer.empty()) setenv("PRINTER", printer.c_str(), 1);
    close(memory);
    EXPECT_EQ(run.status, 0) << run.err;  // no spooler here: the PDF beside the text
    EXPECT_NE(run.err.find("wrote -o.pdf"), std::string::npos) << run.err;
    EXPECT_NE(text_of(dir.file("-o.pdf")).find("text of dash"), std::string::npos);
}

// A spooler timeout that is no number of seconds is said, once, and the
// usual 10 s taken; the run goes on.
TEST(SpoolTimeout, AValueThatIsNoNumberOfSecondsIsSaid) {
    // No number, a negative one, zero, one that is too large, and one with a unit after it.
    for (const char* value : {"abc", "-1", "0", "4000", "5s"}) {
        ScratchDir dir;
        write_file(dir.file("a.txt"), "text\n");
        setenv("CUPS_SERVER", dir.file("no-spooler.sock").c_str(), 1);
        setenv("QXW_SPOOL_TIMEOUT", value, 1);
        QxwRun run = run_qxw({"a.txt"}, dir.file(""));
        unsetenv("QXW_SPOOL_TIMEOUT");
        unsetenv("CUPS_SERVER");
        EXPECT_EQ(run.status, 0) << value << ": " << run.err;
        std::string said = std::string("QXW.EXE: QXW_SPOOL_TIMEOUT=") + value + " is no number of seconds";
        // rfind with position 0 matches at the very start, so the message must come first; the
        // find from position 1 below would catch a second copy.
        EXPECT_EQ(run.err.rfind(said, 0), 0u) << value << ": " << run.err;
        EXPECT_EQ(run.err.find(said, 1), std::string::npos) << value << ": said twice: " << run.err;
    }
}

TEST(AddressRecord, WithoutDescriptorThreeIsAUsageError) {
    // No memory is passed to run_qxw here, so the address has nothing to be read from.
    QxwRun run = run_qxw({"/\x1b" "520093696", "notes.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("descriptor 3"), std::string::npos) << run.err;
}

TEST(AddressRecord, MalformedOrBeyondTheMemoryIsAUsageError) {
    int memory = memory_with(builtin_options, 0x1F000);
    // No digits, a letter after the digits, a dash alone, then -1. The last is segment 0xFFFF and
    // offset 0xFFFF, so 0xFFFF0 + 0xFFFF = 0x10FFEF, past the end of the 0x100000 bytes.
    for (const char* argument : {"/\x1b", "/\x1b" "12x", "/\x1b" "-", "/\x1b" "-1"}) {
        QxwRun run = run_qxw({"--show-options", argument}, ".", memory);
        EXPECT_EQ(run.status, 2) << argument;
        EXPECT_EQ(run.out, "");
    }
    close(memory);
}

// ---- usage errors and the exit status ----

// No file to print: standard input is read, unless it is the terminal, when
// that is a usage error.
TEST(CommandLine, NoFileReadsStandardInputUnlessItIsTheTerminal) {
    ScratchDir dir;
    write_file(dir.file("in.txt"), "text from standard input\n");
    // The last argument is what the program gets as standard input: a file here, a terminal device
    // further down.
    QxwRun piped = run_qxw({"-o", "out.pdf"}, dir.path(), -1, dir.file("in.txt"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(text_of(dir.file("out.pdf")).find("text from standard input"), std::string::npos);
    // A dash names standard input outright, and the pages then carry "(stdin)" where a file's name
    // would stand.
    QxwRun dash = run_qxw({"-o", "dash.pdf", "/@", "-"}, dir.path(), -1, dir.file("in.txt"));
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_NE(text_of(dir.file("dash.pdf")).find("(stdin)"), std::string::npos);

    // A pseudo-terminal stands in for the user's terminal. O_NOCTTY keeps it from becoming the
    // controlling terminal of the test process, and grantpt and unlockpt must come before the
    // other end can be opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    QxwRun terminal = run_qxw({"-o", "tty.pdf"}, dir.path(), -1, ptsname(master));
    // The master stays open until the run is over, because the terminal end cannot be used without
    // it.
    close(master);
    EXPECT_EQ(terminal.status, 2);
    EXPECT_NE(terminal.err.find("no file to print"), std::string::npos) << terminal.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("tty.pdf")));
}

TEST(CommandLine, UsageErrorsEndWithStatusTwo) {
    // An option without its argument (twice), an unknown option, -o together with -P, and an empty
    // output name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-o"}, {"--options"}, {"-x", "a.txt"}, {"-o", "x.pdf", "-P", "q", "a.txt"}, {"-o", "", "a.txt"}}) {
        QxwRun run = run_qxw(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("QXW.EXE: "), std::string::npos);
    }
}

TEST(CommandLine, HelpAndVersion) {
    QxwRun help = run_qxw({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("/@ continuous_print"), std::string::npos);
    QxwRun version = run_qxw({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version goes to standard output as this one line and nothing else, which lets scripts
    // compare it.
    EXPECT_EQ(version.out, "QXW.EXE 1.40\n");
}

// ---- documents and where -o puts them ----

struct NamingCase {
    const char* name;
    std::vector<std::string> extra;          // overrides
    const char* output;                      // the -o argument
    std::vector<std::string> written;        // the files that must appear, in document order
    std::vector<std::vector<std::string>> texts;  // the file names each one shows
};

class OutputNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(OutputNaming, OneFilePerDocumentNumberedFromTheSecond) {
    const NamingCase& c = GetParam();
    ScratchDir dir;
    // Each text holds the first letter of its own file's name, so the pages show which input they
    // came from.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write_file(dir.file(name), std::string("text of ") + name[0] + "\n");
    std::vector<std::string> args = c.extra;
    for (const char* a : {"-o", c.output, "a.txt", "b.txt", "c.txt"}) args.push_back(a);
    QxwRun run = run_qxw(args, dir.file(""));
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names = dir.names();
    for (std::size_t d = 0; d < c.written.size(); ++d) {
        std::string text = text_of(dir.file(c.written[d]));
        // The first letter of the file name is looked for in the form "text of a", which is how
        // the inputs were written above.
        for (const std::string& shows : c.texts[d]) EXPECT_NE(text.find("text of " + shows.substr(0, 1)), std::string::npos)
            << c.written[d] << " lacks " << shows << ":\n" << text;
    }
    // Three inputs plus the expected outputs: any other file left in the directory fails the case.
    EXPECT_EQ(names.size(), 3 + c.written.size()) << ::testing::PrintToString(names);
}

// The first document takes the name as given. From the second on, the number goes in front of the
// extension, which keeps its case, or at the end if there is none. With /@ the three texts form
// one document, so nothing is numbered.
INSTANTIATE_TEST_SUITE_P(
    Documents, OutputNaming,
    ::testing::Values(
        NamingCase{"EachFile", {}, "out.pdf", {"out.pdf", "out-2.pdf", "out-3.pdf"}, {{"a.txt"}, {"b.txt"}, {"c.txt"}}},
        NamingCase{"UpperCaseExtension", {}, "OUT.PDF", {"OUT.PDF", "OUT-2.PDF", "OUT-3.PDF"},
                   {{"a.txt"}, {"b.txt"}, {"c.txt"}}},
        NamingCase{"NoExtension", {}, "out", {"out", "out-2", "out-3"}, {{"a.txt"}, {"b.txt"}, {"c.txt"}}},
        NamingCase{"Continuous", {"/@"}, "out.pdf", {"out.pdf"}, {{"a.txt", "b.txt", "c.txt"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// What a named output that exists already becomes: the file a link leads to
// is written (the link stays), a pipe is written into, a file keeps its
// rights, a directory is refused.
struct ExistingCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work from
    // the directory they are given.
    void (*make)(const ScratchDir& dir);  // puts out.pdf (and what it leads to) in place
    int status;
    const char* pdf_at;   // where the pages must be, or nullptr
    const char* kind;     // what out.pdf must still be: "link", "file", "directory"
    unsigned mode;        // the rights out.pdf's file must have, 0 for any
};

class ExistingOutput : public ::testing::TestWithParam<ExistingCase> {};

TEST_P(ExistingOutput, IsWrittenNotReplaced) {
    const ExistingCase& c = GetParam();
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text of a\n");
    c.make(dir);
    QxwRun run = run_qxw({"-o", "out.pdf", "a.txt"}, dir.file(""));
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.pdf_at) {
        EXPECT_NE(text_of(dir.file(c.pdf_at)).find("text of a"), std::string::npos) << run.err;
    }
    namespace fs = std::filesystem;
    // symlink_status looks at the link itself, whereas status would report on the file behind it.
    // The link test therefore tells whether out.pdf was replaced by a regular file.
    fs::file_status status = fs::symlink_status(dir.file("out.pdf"));
    std::string kind = fs::is_symlink(status) ? "link" : fs::is_directory(status) ? "directory" : "file";
    EXPECT_EQ(kind, c.kind);
    if (c.mode) {
        // Here the link is followed on purpose: the rights that count are those of the file
        // holding the pages.
        EXPECT_EQ(static_cast<unsigned>(fs::status(dir.file("out.pdf")).permissions()), c.mode);
    }
    // No file named after the output with a further suffix may remain, whether the run succeeded
    // or failed.
    for (const std::string& name : dir.names()) EXPECT_EQ(name.find(".pdf."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Output, ExistingOutput,
    ::testing::Values(
        ExistingCase{"LinkToAFile",
                     [](const ScratchDir& d) {
                         write_file(d.file("target.pdf"), "old");
                         std::filesystem::create_symlink("target.pdf", d.file("out.pdf"));
                     },
                     0, "target.pdf", "link", 0},
        ExistingCase{"LinkToNothingYet",
                     [](const ScratchDir& d) { std::filesystem::create_symlink("new.pdf", d.file("out.pdf")); },
                     0, "new.pdf", "link", 0},
        ExistingCase{"LinkThroughALink",
                     [](const ScratchDir& d) {
                         std::filesystem::create_directory(d.file("sub"));
                         // A relative link is resolved from the directory it stands in, so end.pdf
                         // means sub/end.pdf and not a file beside out.pdf.
                         std::filesystem::create_symlink("end.pdf", d.file("sub/middle.pdf"));
                         std::filesystem::create_symlink("sub/middle.pdf", d.file("out.pdf"));
                     },
                     0, "sub/end.pdf", "link", 0},
        ExistingCase{"PrivateFile",
                     [](const ScratchDir& d) {
                         write_file(d.file("out.pdf"), "old");
                         // The rights are set after writing, as those of a new file depend on the
                         // umask. Putting a fresh file in its place would lose the 0600.
                         chmod(d.file("out.pdf").c_str(), 0600);
                     },
                     0, "out.pdf", "file", 0600},
        ExistingCase{"Directory",
                     [](const ScratchDir& d) { std::filesystem::create_directory(d.file("out.pdf")); },
                     1, nullptr, "directory", 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// As root, in a shared sticky directory: a link that another user left
// there (or one of ours that goes on through theirs) is not followed, so
// neither the file it leads to nor a new one is written.
TEST(ExistingOutput, AnotherUsersLinkIsRefused) {
    // Giving a link to another user takes root, so without it the test is skipped and not failed.
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a link owned by another user";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case {
        const char* name;
        const char* nobodys_link;  // to this, owned by nobody
        const char* our_link;      // out.pdf to the one of nobody's, or nullptr
    };
    const Case cases[] = {
        {"to a root-only file", "secret", nullptr},
        {"dangling", "made-by-root.pdf", nullptr},
        {"ours through theirs", "secret", "theirs.pdf"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // 01777 is world-writable with the sticky bit, the usual mode of /tmp, where another user
        // can leave a link at a name we are about to use.
        ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
        write_file(dir.file("a.txt"), "text of a\n");
        write_file(dir.file("secret"), "root only");
        chmod(dir.file("secret").c_str(), 0600);
        // In the third case nobody's link is the middle one, and out.pdf is ours and leads to it;
        // otherwise out.pdf itself is nobody's.
        const std::string theirs = dir.file(c.our_link ? c.our_link : "out.pdf");
        std::filesystem::create_symlink(c.nobodys_link, theirs);
        // lchown changes the owner of the link. chown would follow it, changing the secret file
        // instead or failing where the link dangles.
        ASSERT_EQ(lchown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        if (c.our_link) std::filesystem::create_symlink(c.our_link, dir.file("out.pdf"));
        QxwRun run = run_qxw({"-o", dir.file("out.pdf"), "a.txt"}, dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        // The message must name the link that was refused, which in the third case is not the name
        // given to -o.
        EXPECT_NE(run.err.find(theirs + ": a link owned by another user"), std::string::npos) << c.name << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(read_file(dir.file("secret")), "root only") << c.name;
        // In the dangling case, following the link would create this file, so its absence matters
        // as much as the unchanged secret.
        EXPECT_FALSE(std::filesystem::exists(dir.file("made-by-root.pdf"))) << c.name;
        for (const std::string& name : dir.names()) EXPECT_EQ(name.find(".pdf."), std::string::npos) << name;
    }
}

TEST(ExistingOutput, APipeIsWrittenInto) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text of a\n");
    ASSERT_EQ(mkfifo(dir.file("out.pdf").c_str(), 0600), 0);
    // The reader: everything that comes through the pipe, into got.pdf.
    std::string read_through = "cat '" + dir.file("out.pdf") + "' > '" + dir.file("got.pdf") + "' &";
    // Opening a pipe for writing waits until someone has it open for reading, so the reader is
    // started first and in the background; otherwise the shell would wait and the run below would
    // never start.
    ASSERT_EQ(std::system(read_through.c_str()), 0);
    QxwRun run = run_qxw({"-o", "out.pdf", "a.txt"}, dir.file(""));
    EXPECT_EQ(run.status, 0) << run.err;
    // The reader finishes in its own time after the run, so its file is polled for up to 50 * 0.1
    // = 5 seconds.
    for (int i = 0; i < 50 && text_of(dir.file("got.pdf")).find("text of a") == std::string::npos; ++i) usleep(100000);
    EXPECT_NE(text_of(dir.file("got.pdf")).find("text of a"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("out.pdf")));
}

TEST(ExitStatus, AnUnreadableFileIsNamedOnceAndTheOthersStillPrint) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text of a\n");
    write_file(dir.file("c.txt"), "text of c\n");
    QxwRun run = run_qxw({"-o", "out.pdf", "a.txt", "missing.txt", "c.txt"}, dir.file(""));
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so the file is named once and nothing else is said.
    EXPECT_EQ(run.err, "QXW.EXE: missing.txt: No such file or directory\n");
    EXPECT_NE(text_of(dir.file("out.pdf")).find("text of a"), std::string::npos);
    // The unreadable file takes up no number: c.txt is the third argument but the second document,
    // hence out-2.pdf.
    EXPECT_NE(text_of(dir.file("out-2.pdf")).find("text of c"), std::string::npos);
}

TEST(ExitStatus, APdfThatCannotBeWrittenIsStatusOneAndLeavesNothing) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text\n");
    QxwRun run = run_qxw({"-o", "no-such-dir/out.pdf", "a.txt"}, dir.file(""));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no-such-dir/out.pdf"), std::string::npos) << run.err;
    // Just a.txt is left: neither the missing directory nor a partly written PDF was created.
    EXPECT_EQ(dir.names().size(), 1u);
}

// A run in `dir` whose fontconfig sees the fonts of one directory alone.
QxwRun run_with_fonts_of(const ScratchDir& dir, const std::string& font_dir, const std::vector<std::string>& args) {
    // The cache is kept in the scratch directory too, so the run neither depends on nor changes
    // the one in normal use.
    write_file(dir.file("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + font_dir + "</dir><cachedir>" +
                                           dir.file("cache") + "</cachedir></fontconfig>\n");
    setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1);
    QxwRun run = run_qxw(args, dir.file(""));
    // Removed before returning, or later runs in this process would still see the reduced set of
    // fonts.
    unsetenv("FONTCONFIG_FILE");
    return run;
}

TEST(Fonts, AFallbackIsNamedOnStandardErrorOnceARun) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text\n");
    write_file(dir.file("b.txt"), "more text\n");
    // The built-in record asks for typeface 2, which this directory lacks. Two documents are
    // printed so that a message given for each one would show as a second line.
    QxwRun mincho = run_with_fonts_of(dir, "/usr/share/fonts/opentype/ipaexfont-gothic", {"-o", "out.pdf", "a.txt", "b.txt"});
    EXPECT_EQ(mincho.status, 0);
    EXPECT_EQ(mincho.err, "QXW.EXE: typeface 2 (IPAexMincho) is not installed; used IPAexGothic, "
                          "single-byte characters IPAexGothic\n");
    // With the machine's usual fonts the same text prints without any message, so the fallback
    // line comes from the reduced set.
    QxwRun wanted = run_qxw({"-o", "out.pdf", "a.txt"}, dir.file(""));
    EXPECT_EQ(wanted.err, "");
}

// With no face for Japanese text installed (fontconfig sees DejaVu alone)
// the run names the packages to install and prints nothing: no blank page
// reported as printed.
TEST(Fonts, WithNoJapaneseFaceTheRunSaysWhatToInstallAndFails) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "日本語の文 and Latin\n");
    QxwRun run = run_with_fonts_of(dir, "/usr/share/fonts/truetype/dejavu", {"-o", "out.pdf", "a.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no font for Japanese text is installed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("apt-get install fonts-ipaexfont-gothic fonts-ipaexfont-mincho"), std::string::npos)
        << run.err;
    // The failure has to come before any output is put in place, so no file may exist at the name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
}

// With a broad CJK face alone (no IPA face) the Latin letters, the kana and
// the kanji all print from it or the faces beside it: no substitute marks.
TEST(Fonts, WithOnlyABroadCjkFaceEveryLetterPrints) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "ASCII letters and 日本語のかな\n");
    QxwRun run = run_with_fonts_of(dir, "/usr/share/fonts/opentype/noto", {"-o", "out.pdf", "/H1", "/N1", "a.txt"});
    EXPECT_EQ(run.status, 0);
    // This is the wording the program uses when it prints substitute marks, so its absence means
    // that a face was found for every character.
    EXPECT_EQ(run.err.find("no installed font draws"), std::string::npos) << run.err;
    EXPECT_NE(fonts_of(dir.file("out.pdf")).find("NotoSerifCJK"), std::string::npos) << fonts_of(dir.file("out.pdf"));
    // Spaces are dropped because text read back from a PDF may space its runs differently. The
    // comparison covers the whole text, so a lost or replaced letter fails it.
    EXPECT_EQ(without_spaces(text_of(dir.file("out.pdf"))), "ASCIIlettersand日本語のかな");
}

// Characters no installed face draws are counted, once each, on one line of
// standard error; the run still succeeds.
TEST(Fonts, CharactersNoFaceDrawsAreCountedOnOneLine) {
    ScratchDir dir;
    // Unassigned code points, which no face can have.
    write_file(dir.file("a.txt"), "未定\U0002FFFD\U0002FFFC \U0003FFFD\n");
    // U+2FFFD is in both files but counts once for the run, so the total is 3, listed in the order
    // in which the characters first appear.
    write_file(dir.file("b.txt"), "\U0002FFFD again\n");
    QxwRun run = run_qxw({"-o", "out.pdf", "a.txt", "b.txt"}, dir.file(""));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "QXW.EXE: 3 characters no installed font draws, printed as the geta mark: "
                       "U+2FFFD U+2FFFC U+3FFFD\n");
}

TEST(ExitStatus, AnOutputThatNamesATextToPrintIsNotWritten) {
    ScratchDir dir;
    write_file(dir.file("a.txt"), "text of a\n");
    write_file(dir.file("b.txt"), "text of b\n");
    // The output name is also the first input. That document is refused, but it keeps its number,
    // so a.txt is still the second.
    QxwRun run = run_qxw({"-o", "b.txt", "b.txt", "a.txt"}, dir.file(""));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("b.txt: is one of the files to print"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir.file("b.txt")), "text of b\n");
    // The number follows the whole name here: .txt is not treated as an extension to put it in
    // front of, as .pdf is.
    EXPECT_NE(text_of(dir.file("b.txt-2")).find("text of a"), std::string::npos);
}

}  // namespace
