// Writing the block into QXW.EXE in place: the bytes that change, the MZ
// checksum, the date and time, refused files and failed writes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "console/sjis_text.hpp"
#include "exchange/exe_write.hpp"
#include "platform/fault_seam.hpp"
#include "tests/support/exe_fixture.hpp"

namespace {

// Runs F2's write of the option block against sample images of QXW.EXE and compares the whole
// file, its date and the messages with what is expected. A test builds an image, puts it in place
// with a fixed old date, queues one key for each message it expects, and calls
// write_options_into_exe. That function takes the path from target_path and the block from
// current_options, both set in SetUp. Refused and failed writes must leave the file byte for byte
// as it was. The message lines are padded to 72 bytes, the width read back from the screen.
const std::string read_failed_line = "ＱＸ．ＥＸＥの読み込みが出来ません"_sj + std::string(38, ' ');
const std::string version_line = "ＱＸ．ＥＸＥのバージョンが1.33以外のバージョンです。"_sj + std::string(20, ' ');
const std::string done_line = "ＱＸ．ＥＸＥの書き換えを終了しました。"_sj + std::string(34, ' ');
const std::string press_key_line = "何かキーを押してください。"_sj + std::string(46, ' ');

class WriteExe : public ExeFixture {
protected:
    void SetUp() override {
        // The base set-up runs first so that nothing it does can overwrite the two globals set
        // below.
        ExeFixture::SetUp();
        std::strcpy(target_path, "D:\\QXW.EXE");
        current_options = odd_record();
    }
    // Puts the image in place with an old time stamp that has nanoseconds.
    void put_dated_exe(const std::string& image) {
        put_exe(image);
        // Access and modification time. The nanoseconds are not zero, so a restore that keeps
        // whole seconds alone fails in expect_date_kept. The stamp has to come after put_exe,
        // since writing the file sets a new time.
        timespec times[2] = {{981173106, 123456789}, {981173106, 123456789}};
        ASSERT_EQ(utimensat(AT_FDCWD, host("QXW.EXE").c_str(), times, 0), 0);
    }
    timespec modified() const {
        struct stat status {};
        stat(host("QXW.EXE").c_str(), &status);
        return status.st_mtim;
    }
    void expect_date_kept() const {
        timespec t = modified();
        EXPECT_EQ(t.tv_sec, 981173106);
        EXPECT_EQ(t.tv_nsec, 123456789);
    }
    // Runs F2's write with `keys` keys for its messages.
    void write_with_keys(int keys) {
        for (int i = 0; i < keys; ++i) sim::push_key(key_enter);
        write_options_into_exe();
        // A key left over means that fewer messages waited than the test expected.
        EXPECT_EQ(sim::keys_left(), 0u);
    }
};

struct WriteCase {
    const char* name;
    SampleExeShape shape;
};

SampleExeShape shape_of(std::size_t gap, std::size_t filler, std::size_t tail) {
    SampleExeShape shape;
    // The gap is made of 02 bytes, so no part of it can pass for the FF FF lead-in.
    shape.gap = std::string(gap, '\x02');
    shape.filler = filler;
    shape.tail = tail;
    return shape;
}

class WriteExeCases : public WriteExe, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteExeCases, ChangesExactlyTheBlockAndTheChecksum) {
    const WriteCase& c = GetParam();
    std::string before = sample_exe_image(&builtin_options, c.shape);
    put_dated_exe(before);
    // The write is done when the closing message waits for its key.
    EXPECT_TRUE(sim::run([] { write_options_into_exe(); }));
    std::string after = file_bytes();
    ASSERT_EQ(after.size(), before.size());
    // The offset is taken from the image before the write, so a block put in the wrong place
    // cannot move the expectation with it.
    std::size_t block = block_offset(before, c.shape);
    EXPECT_TRUE(block_at(after, block, current_options));
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The block is 422 bytes long, and bytes 18 and 19 hold the checksum word of the MZ
        // header. No other byte may differ.
        bool may_change = (i >= block && i < block + 422) || i == 18 || i == 19;
        if (!may_change) {
            ASSERT_EQ(after[i], before[i]) << "offset " << i;
        }
    }
    EXPECT_NE(after.substr(18, 2), before.substr(18, 2));
    // The checksum word is chosen so that all 16-bit words add up to FFFF, with carries out of 16
    // bits dropped. If the other words came to 1234 hex, it would hold EDCB.
    EXPECT_EQ(all_words_sum(after), 0xFFFFu);
    expect_date_kept();
    EXPECT_EQ(sim::text_at(0, 21, 72), done_line);
    EXPECT_EQ(sim::text_at(0, 22, 72), press_key_line);
    EXPECT_EQ(sim::cell(0, 21).colour, 7);
    EXPECT_EQ(sim::screen().bells, 2u);
}

// The odd tail of 17 changes the file's parity against the default shape's neighbours, and a tail
// of 0 leaves nothing behind the block. The lengths of 70000 and 70001 exceed 65535, so an offset
// or count kept in 16 bits would wrap.
INSTANTIATE_TEST_SUITE_P(Cases, WriteExeCases,
                         ::testing::Values(WriteCase{"Sample", SampleExeShape{}},
                                           WriteCase{"NoGap", shape_of(0, 64, 16)},
                                           WriteCase{"ThreeByteGap", shape_of(3, 64, 16)},
                                           WriteCase{"OddLength", shape_of(2, 64, 17)},
                                           WriteCase{"EndsWithTheBlock", shape_of(1, 64, 0)},
                                           WriteCase{"BlockAcrossTheBufferEdge", shape_of(2, exe_stream_buffer_size - 300, 9)},
                                           WriteCase{"OverSixtyFourKiB", shape_of(2, 70000, 70001)}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Only a file that starts with the MZ signature has a header checksum; into any
// other (a native executable) F2 writes the block alone.
struct SignatureCase {
    const char* name;
    std::string first_bytes;
    bool checksum;
};

class Signatures : public WriteExe, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(Signatures, DecideWhetherTheChecksumIsWritten) {
    const SignatureCase& c = GetParam();
    std::string before = sample_exe_image(&builtin_options);
    // Replaces as many bytes as it puts in, so the offsets of the marker and the block stay the
    // same.
    before.replace(0, c.first_bytes.size(), c.first_bytes);
    put_dated_exe(before);
    write_with_keys(1);
    std::string after = file_bytes();
    ASSERT_EQ(after.size(), before.size());
    std::size_t block = block_offset(before, SampleExeShape{});
    EXPECT_TRUE(block_at(after, block, current_options));
    // The expected file is the old one with the block laid over it. For an MZ file the checksum
    // bytes are copied from the result, because the sum has already proved them; for the others
    // they must still be the old ones.
    std::string expected = before;
    std::memcpy(expected.data() + block, &current_options, sizeof current_options);
    if (c.checksum) {
        EXPECT_EQ(all_words_sum(after), 0xFFFFu);
        expected.replace(18, 2, after.substr(18, 2));
    }
    EXPECT_EQ(after, expected);  // nothing else changed; no checksum in a non-MZ file
    expect_date_kept();
    EXPECT_NE(sim::output().find(done_line), std::string::npos);
}

// Both orders of the two letters count as a signature. "MM" and "MX" catch a test that looks at
// one letter or at each letter on its own. The literal "\x7F" is split from "ELF" because E is a
// hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(Cases, Signatures,
                         ::testing::Values(SignatureCase{"MZ", "MZ", true}, SignatureCase{"ZM", "ZM", true},
                                           SignatureCase{"Elf", "\x7F" "ELF\x02\x01\x01", false},
                                           SignatureCase{"LowerCase", "mz", false},
                                           SignatureCase{"HalfASignature", "MX", false},
                                           SignatureCase{"Doubled", "MM", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A running program cannot be opened for writing on this host: F2 says the file
// cannot be opened and leaves it as it was.
TEST_F(WriteExe, ARunningProgramIsNotWritten) {
    std::ifstream program(QXW_TEST_CHILD, std::ios::binary);
    std::string image{std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()};
    ASSERT_GT(image.size(), 1000u);
    // The version, the marker, the lead-in and a full block are appended to a real program, so the
    // contents give F2 no reason to refuse and only the opening can fail. The length 26 is given
    // because of the two NULs: 22 characters of text, 2 NULs and 2 FF bytes.
    image += std::string("Version 1.33 QXW FLAGS\0\0\xFF\xFF", 26);
    image.append(reinterpret_cast<const char*>(&builtin_options), sizeof builtin_options);
    put_dated_exe(image);
    // Without the execute bits execl would fail and the child would never run.
    ASSERT_EQ(chmod(host("QXW.EXE").c_str(), 0755), 0);
    std::string record = host("record");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child alone, and before execl, which hands the environment on to the new
        // program.
        setenv("QXW_TEST_RECORD", record.c_str(), 1);
        setenv("QXW_TEST_WAIT", "1", 1);
        execl(host("QXW.EXE").c_str(), "QXW.EXE", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the forked copy without running the test
        // program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    // Running once it has written its record.
    for (int i = 0; i < 500 && access(record.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(access(record.c_str(), F_OK), 0);
    write_with_keys(1);
    // The child has to stay alive until F2 has tried the file, since Linux refuses to open a
    // program for writing only while it runs. waitpid then collects it so that no zombie is left.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(file_bytes(), image);
    expect_date_kept();
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
}

// F2 through symbolic links: followed only when each link belongs to the user
// or to root; a link of another user's leaves its target as it was.
struct LinkCase {
    const char* name;
    std::vector<uid_t> link_owners;  // from the name F2 opens towards the file; 0 stands for the user
    bool written;
};

class WriteThroughLinks : public WriteExe, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(WriteThroughLinks, FollowOnlyTrustedLinks) {
    const LinkCase& c = GetParam();
    std::string before = sample_exe_image(&builtin_options);
    put_dated_exe(before);
    ASSERT_EQ(rename(host("QXW.EXE").c_str(), host("REAL.EXE").c_str()), 0);
    std::string points_at = "REAL.EXE";
    // Builds the chain from the real file backwards, as each link needs the name it points at.
    // With owners {0, 4242}, LINK1 is made first, pointing at REAL.EXE and owned by 4242; then
    // QXW.EXE is made, pointing at LINK1 and owned by the user. The decrement inside the condition
    // keeps the unsigned index from wrapping.
    for (std::size_t i = c.link_owners.size(); i-- > 0;) {
        std::string name = i == 0 ? "QXW.EXE" : "LINK" + std::to_string(i);
        ASSERT_EQ(symlink(points_at.c_str(), host(name).c_str()), 0);
        uid_t owner = c.link_owners[i] == 0 ? geteuid() : c.link_owners[i];
        // lchown changes the owner of the link itself, where chown would follow it to the target.
        // Giving a link away needs root, hence the skip.
        if (owner != geteuid() && lchown(host(name).c_str(), owner, owner) != 0)
            GTEST_SKIP() << "links of another user need a test run as root";
        points_at = name;
    }
    write_with_keys(1);
    std::string after = file_bytes("REAL.EXE");
    if (c.written) {
        EXPECT_TRUE(block_at(after, block_offset(before, SampleExeShape{}), current_options));
        EXPECT_NE(sim::output().find(done_line), std::string::npos);
    } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
    }
    struct stat status {};
    stat(host("REAL.EXE").c_str(), &status);
    // Checked on the real file in both outcomes: a written file gets its date back, and a refused
    // one never lost it. The rename above does not touch the modification time.
    EXPECT_EQ(status.st_mtim.tv_sec, 981173106);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteThroughLinks,
                         ::testing::Values(LinkCase{"OwnLink", {0}, true}, LinkCase{"OwnChain", {0, 0}, true},
                                           LinkCase{"ForeignLink", {4242}, false},
                                           LinkCase{"ForeignLinkAtTheEndOfAChain", {0, 4242}, false},
                                           LinkCase{"ForeignLinkAtTheStart", {4242, 0}, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct RefusedCase {
    const char* name;
    SampleExeShape shape;
    // Messages that wait for a key; write_with_keys checks that exactly this many keys are used.
    int messages;
};

SampleExeShape refused_version(const char* text) {
    SampleExeShape shape;
    shape.version_text = text;
    return shape;
}

// Takes a plain function pointer, so the lambdas given to it must not capture anything.
SampleExeShape refused(void (*change)(SampleExeShape&)) {
    SampleExeShape shape;
    change(shape);
    return shape;
}

class RefusedWrites : public WriteExe, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrites, LeaveTheFileAsItWas) {
    const RefusedCase& c = GetParam();
    std::string before = sample_exe_image(&builtin_options, c.shape);
    put_dated_exe(before);
    write_with_keys(c.messages);
    EXPECT_EQ(file_bytes(), before);
    expect_date_kept();
}

// The cases sit close to the limits: version 1.32 against the accepted 1.33, a gap of four bytes
// where three still pass, and a block of 421 of its 422 bytes. A missing version tag brings two
// messages, the other refusals one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrites,
    ::testing::Values(RefusedCase{"VersionBelow", refused_version("1.32 "), 1},
                      RefusedCase{"ShortVersion", refused_version("1.3  "), 1},
                      RefusedCase{"NoTag", refused([](SampleExeShape& s) { s.version_tag = false; }), 2},
                      RefusedCase{"FourByteGap", refused([](SampleExeShape& s) { s.gap = "abcd"; }), 1},
                      RefusedCase{"StrayQ", refused([](SampleExeShape& s) { s.before_marker = "Q"; }), 1},
                      RefusedCase{"NoLeadIn", refused([](SampleExeShape& s) { s.lead_in = false; }), 1},
                      RefusedCase{"BlockCutShort", refused([](SampleExeShape& s) { s.block_bytes = 300; }), 1},
                      RefusedCase{"BlockOneByteShort", refused([](SampleExeShape& s) { s.block_bytes = 421; }), 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(WriteExe, VersionRefusalShowsTheVersionMessage) {
    put_dated_exe(sample_exe_image(&builtin_options, refused_version("1.32 ")));
    write_with_keys(1);
    // show_help(34) blanks the help rows afterwards; the message went out first.
    EXPECT_NE(sim::output().find(version_line), std::string::npos);
    EXPECT_EQ(sim::text_at(0, 21, 72), std::string(72, ' '));
}

TEST_F(WriteExe, BlockCutShortShowsTheVersionMessage) {
    put_dated_exe(sample_exe_image(&builtin_options, refused([](SampleExeShape& s) { s.block_bytes = 100; })));
    write_with_keys(1);
    // Unlike the refusal of a wrong version, this one leaves its message on the screen, so it can
    // be read from the row itself.
    EXPECT_EQ(sim::text_at(0, 21, 72), version_line);
}

TEST_F(WriteExe, AReadOnlyFileIsNotWritten) {
    std::string before = sample_exe_image(&builtin_options);
    put_dated_exe(before);
    // Root may open a 0444 file for writing, so in a test run as root the refusal cannot come from
    // the open call's permission check.
    ASSERT_EQ(chmod(host("QXW.EXE").c_str(), 0444), 0);
    write_with_keys(1);
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
    expect_date_kept();
    struct stat status {};
    stat(host("QXW.EXE").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

TEST_F(WriteExe, AMissingFileIsNotCreated) {
    write_with_keys(2);  // cannot be opened for the version check, then the version message
    // An open that creates missing files would leave an empty QXW.EXE here.
    EXPECT_TRUE(names_in(root).empty());
    EXPECT_EQ(sim::text_at(0, 21, 72), std::string(72, ' '));
    EXPECT_NE(sim::output().find(read_failed_line), std::string::npos);
}

struct FaultCase {
    const char* name;
    FaultPoint point;
    // Counts from 1, starting when the fault is armed: write 1 is the block, write 2 the checksum.
    int nth;
};

class FailedWrites : public WriteExe, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedWrites, PutTheOldBytesBackAndSaySo) {
    const FaultCase& c = GetParam();
    std::string before = sample_exe_image(&builtin_options, shape_of(2, 70000, 11));
    put_dated_exe(before);
    // Armed after the image is in place, so that laying out the file does not use up the count.
    // When the second write or the flush fails, the new block has already been written, and the
    // old bytes have to be put back over it.
    fault_arm(c.point, c.nth);
    write_with_keys(1);
    fault_clear();
    EXPECT_EQ(file_bytes(), before);
    expect_date_kept();
    EXPECT_EQ(sim::text_at(0, 21, 72), read_failed_line);
    // Colour 1 marks the failure; the closing message of a successful write has colour 7.
    EXPECT_EQ(sim::cell(0, 21).colour, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrites,
                         ::testing::Values(FaultCase{"BlockWrite", FaultPoint::write, 1},
                                           FaultCase{"ChecksumWrite", FaultPoint::write, 2},
                                           FaultCase{"Flush", FaultPoint::flush, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(WriteExe, WritesIntoTheFileThatF1Read) {
    std::string before = sample_exe_image(&builtin_options);
    put_dated_exe(before);
    read_embedded_block("D:\\QXW.EXE");
    EXPECT_EQ(std::memcmp(&current_options, &builtin_options, sizeof builtin_options), 0);
    current_options.copies = 7;
    write_with_keys(1);
    // Overwrites the options in memory, so that the value compared below is the one read back from
    // the file.
    current_options = odd_record();
    read_embedded_block("D:\\QXW.EXE");
    EXPECT_EQ(current_options.copies, 7);
    EXPECT_EQ(all_words_sum(file_bytes()), 0xFFFFu);
}

struct ChecksumCase {
    const char* name;
    std::size_t size;
};

class FixExeChecksum : public ExeFixture, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(FixExeChecksum, MakesAllWordsSumToFFFF) {
    std::string image(GetParam().size, '\0');
    // The product repeats every 256 bytes; the added i >> 9 shifts it by one for each 512 bytes,
    // so byte 0 is 0 but byte 512 is 1, and a block read twice or left out shows in the sum. The
    // image begins with 00 1F, so this function sets the checksum without asking for an MZ
    // signature.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31 + (i >> 9));
    put_exe(image);
    fix_exe_checksum("D:\\QXW.EXE");
    std::string after = file_bytes();
    ASSERT_EQ(after.size(), image.size());
    EXPECT_EQ(all_words_sum(after), 0xFFFFu);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i != 18 && i != 19) {
            ASSERT_EQ(after[i], image[i]) << i;
        }
}

// 20 bytes is the smallest file that holds the whole word at offset 18. The odd sizes leave one
// byte behind the last full word.
INSTANTIATE_TEST_SUITE_P(Cases, FixExeChecksum,
                         ::testing::Values(ChecksumCase{"Even", 600}, ChecksumCase{"Odd", 601},
                                           ChecksumCase{"JustTheHeaderWord", 20},
                                           ChecksumCase{"OverSixtyFourKiB", 200001}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ExeFixture, FixExeChecksumLeavesAFileTooShortForTheWord) {
    put_exe("MZ short");
    fix_exe_checksum("D:\\QXW.EXE");
    // Eight bytes end before offset 18, and the file must not be extended to make room for the
    // word.
    EXPECT_EQ(file_bytes(), "MZ short");
}

}  // namespace
