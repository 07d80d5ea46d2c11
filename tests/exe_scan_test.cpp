// The one pass over QXW.EXE against the searches one after the other (scan_for
// for the tag, then for the marker and the lead-in, each from the start of the
// file): the same version text, block place and block bytes for every saved
// fuzz input, every crafted file of the exchange tests and a few thousand
// mutations of them; the word sum of the pass equals the plain one. Then a long
// pass: it shows its progress and a terminating signal met during it leaves
// the file and the form as they were.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "console/sjis_text.hpp"
#include "exchange/exe_read.hpp"
#include "exchange/exe_scan.hpp"
#include "exchange/exe_write.hpp"
#include "platform/dos_files.hpp"
#include "tests/support/exe_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// What either way of searching reports, in one form so that a single comparison covers it. The
// defaults stand for "not found", so two failed searches compare equal.
struct Found {
    bool version_found = false;
    std::string version;
    bool block_found = false;
    long block_offset = -1;
    std::string block;

    bool operator==(const Found&) const = default;
};

// Lets a failed ASSERT_EQ print readable values. The block appears only as its size, so two blocks
// that differ only in content print alike.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "version " << f.version_found << " '" << f.version << "' block " << f.block_found << " at "
               << f.block_offset << " (" << f.block.size() << " bytes)";
}

// The searches as they were made one after the other, each on its own stream.
Found searched_one_after_the_other(const char* path) {
    Found f;
    static ExeStream stream;
    if (!exe_open(stream, path, dos_read_only)) return f;
    if (scan_for(stream, version_tag, sizeof version_tag)) {
        f.version_found = true;
        // Drops the one byte between the tag and the version text, whatever it is:
        // "VersionVersion" gives the text "ersio".
        exe_get(stream);
        char text[5];
        // The count returned by exe_read sets the length, so a file ending early gives a shorter
        // text instead of stale bytes from the array.
        f.version.assign(text, exe_read(stream, text, sizeof text));
    }
    exe_close(stream);
    // Opening again puts the search back at the start of the file, because the marker may stand
    // before the tag, as in "QXW FLAGSVersion 1.5".
    if (!exe_open(stream, path, dos_read_only)) return f;
    // The order matters: the lead-in search goes on from where the marker search stopped, and the
    // position after it is the first byte of the block.
    if (scan_for(stream, option_marker, sizeof option_marker) && scan_for_lead_in(stream)) {
        f.block_found = true;
        f.block_offset = exe_tell(stream);
        char block[sizeof(OptionBlock)];
        f.block.assign(block, exe_read(stream, block, sizeof block));
    }
    exe_close(stream);
    return f;
}

// Runs exe_scan once and turns its result into a Found. The scan object belongs to the caller,
// which can then check the fields Found has no place for, such as mz and the word sum.
Found searched_in_one_pass(const char* path, ExeScanNeeds needs, ExeScan& scan) {
    Found f;
    static ExeStream stream;
    if (!exe_open(stream, path, dos_read_only)) return f;
    exe_scan(stream, scan, needs);
    exe_close(stream);
    f.version_found = scan.version_found;
    // Built from pointer and length, so zero bytes inside the version text are kept and compared.
    if (f.version_found) f.version.assign(reinterpret_cast<const char*>(scan.version), scan.version_length);
    f.block_found = scan.block_found;
    if (f.block_found) {
        f.block_offset = scan.block_offset;
        f.block.assign(reinterpret_cast<const char*>(scan.block), scan.block_length);
    }
    return f;
}

class OnePass : public ExeFixture {
protected:
    // Puts one image in place and compares the two ways of searching on it. A failed ASSERT leaves
    // only this method, so the caller goes on with its next image and compared does not count the
    // failed one.
    void expect_same(const std::string& image, const std::string& label) {
        put_exe(image);
        Found before = searched_one_after_the_other("D:\\QXW.EXE");
        static ExeScan scan;
        // Asking for more must not change what is found, so both kinds of pass are held against
        // the same reference.
        for (ExeScanNeeds needs : {ExeScanNeeds::version_and_block, ExeScanNeeds::everything}) {
            Found now = searched_in_one_pass("D:\\QXW.EXE", needs, scan);
            ASSERT_EQ(now, before) << label;
            // Either order of the two signature letters counts. An image shorter than two bytes
            // compares unequal without throwing, since position 0 is valid even in an empty
            // string.
            bool mz = image.compare(0, 2, "MZ") == 0 || image.compare(0, 2, "ZM") == 0;
            ASSERT_EQ(scan.mz, mz) << label;
            // The word sum is checked only when everything was asked for and the image has the
            // signature.
            if (needs == ExeScanNeeds::everything && mz) {
                ASSERT_TRUE(scan.summed) << label;
                ASSERT_EQ(scan.sum.sum, sample_exe_word_sum(image)) << label;
            }
        }
        // A pass for the version alone is held only to the version; its block fields are not
        // compared.
        Found version_only = searched_in_one_pass("D:\\QXW.EXE", ExeScanNeeds::version, scan);
        ASSERT_EQ(version_only.version_found, before.version_found) << label;
        ASSERT_EQ(version_only.version, before.version) << label;
        ++compared;
    }
    int compared = 0;
};

// The file a saved fuzz input stands for (byte 0 places it, as the fuzzer's check does).
std::string fuzz_image(const std::string& input) {
    std::string image;
    if (input.empty()) return image;
    auto first = static_cast<unsigned char>(input[0]);
    // The top bit asks for padding that puts the input's first bytes just before the buffer's
    // edge; the low six bits say how many, less one. 0x85 leaves 6 bytes before the edge, 0x80
    // leaves 1 and 0xBF leaves 64.
    if (first & 0x80) image.assign(exe_stream_buffer_size - (first & 0x3F) - 1, 'x');
    image.append(input, 1, std::string::npos);
    return image;
}

std::vector<std::string> crafted_images() {
    std::vector<std::string> images;
    OptionBlock block;
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    // The values run FF, F8, F1 and so on, repeating only after 256 bytes, so a block read from a
    // slightly wrong place differs. The first one is FF, the same byte the lead-in strings below
    // use.
    for (unsigned i = 0; i < sizeof block; ++i) bytes[i] = static_cast<unsigned char>(0xFF - i * 7);
    // Applies one change to a default shape, so an image differs from the plain sample only in the
    // point its line is about.
    auto shaped = [&](auto change) {
        SampleExeShape shape;
        change(shape);
        images.push_back(sample_exe_image(&block, shape));
    };
    shaped([](SampleExeShape&) {});
    for (std::size_t gap = 0; gap <= 5; ++gap) shaped([&](SampleExeShape& s) { s.gap = std::string(gap, '\x01'); });
    // The literal is split because "\xFFa" would read the letter as another hex digit of the
    // escape.
    shaped([](SampleExeShape& s) { s.gap = "\xFF" "a"; });
    shaped([](SampleExeShape& s) { s.gap = "\xFF"; });
    shaped([](SampleExeShape& s) { s.before_marker = "Q"; });
    shaped([](SampleExeShape& s) { s.before_marker = "QXW FLA"; });
    shaped([](SampleExeShape& s) { s.marker = false; });
    shaped([](SampleExeShape& s) { s.lead_in = false; });
    shaped([](SampleExeShape& s) { s.version_tag = false; });
    for (const char* text : {"1.32 ", "1.3", "", "2.00x"}) shaped([&](SampleExeShape& s) { s.version_text = text; });
    for (std::size_t cut : {0u, 1u, 300u, 421u}) shaped([&](SampleExeShape& s) { s.block_bytes = cut; });
    shaped([](SampleExeShape& s) { s.tail = 0; });
    // Patterns, lead-ins and blocks across the edges of the pass's slices and
    // of the stream's buffer: the header and the version text come first.
    for (std::size_t edge : {std::size_t{16 * 1024}, std::size_t{exe_stream_buffer_size},
                             std::size_t{2 * exe_stream_buffer_size}})
        for (std::size_t before = 100; before <= 600; before += 7)
            shaped([&](SampleExeShape& s) { s.filler = edge - before; });
    // Raw contents without the sample's layout: patterns that start over inside themselves, are
    // cut off or overlap others, and an empty file.
    for (const char* hay : {"Version 1.33", "VVersion 1.33", "VerVersion 1.40", "VersionVersion", "Versio",
                            "QQXW FLAGS\xFF\xFF", "QQXW FLAGS QXW FLAGS\xFF\xFF", "QXW FLAGS\xFF", "QXW FLAGSabcd\xFF\xFF",
                            "QXW FLAGS\xFF\xFF\xFF", "QXW FLAGS\xFF" "a\xFF\xFF", "QXW FLAGSVersion 1.5\xFF\xFF",
                            "MZVersion 2.0QXW FLAGS\xFF\xFF", ""})
        images.emplace_back(hay);
    return images;
}

TEST_F(OnePass, FindsWhatTheSearchesOneAfterTheOtherFind) {
    for (const char* folder : {"/tests/fuzz_regressions/exe_block", "/fuzz/corpus/exe_block"}) {
        fs::path dir = std::string(QXSET_SOURCE_DIR) + folder;
        // A missing folder is passed over, so the check on compared below is what catches a run
        // that found no inputs at all.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            expect_same(fuzz_image(input), entry.path().string());
        }
    }
    EXPECT_GT(compared, 0) << "no saved fuzz inputs";
    std::vector<std::string> images = crafted_images();
    for (std::size_t i = 0; i < images.size(); ++i) expect_same(images[i], "crafted " + std::to_string(i));

    // Mutations: bytes changed, pattern pieces and FF bytes dropped in.
    std::mt19937 random(20261220);
    // Whole patterns and beginnings of them, so that insertions produce false starts and second
    // matches as well as plain damage.
    const std::string pieces[] = {"V", "Ver", "Version", "Q", "QXW", "QXW FLAGS", "\xFF", "\xFF\xFF", "MZ"};
    for (int round = 0; round < 3000; ++round) {
        std::string image = images[random() % images.size()];
        int changes = 1 + static_cast<int>(random() % 6);
        // The check for an empty image also guards the remainder below, which would otherwise
        // divide by zero.
        for (int c = 0; c < changes && !image.empty(); ++c) {
            std::size_t at = random() % image.size();
            // About half the changes overwrite a byte and the others insert a piece, shifting what
            // follows against the slice and buffer edges. An image never gets shorter.
            if (random() % 2) image[at] = static_cast<char>(random());
            else image.insert(at, pieces[random() % (sizeof pieces / sizeof pieces[0])]);
        }
        expect_same(image, "mutation " + std::to_string(round));
    }
}

// A QXW.EXE of 40 MiB, mostly a hole, the tag, marker and block at its end.
class LongPass : public ExeFixture {
protected:
    static constexpr long hole = 40L << 20;
    std::string tail;
    std::string head;

    // Builds the file from two samples: head, without tag, marker or block, at offset 0, and tail
    // at 40 MiB. The stretch between them is never written and reads as zeros, so a search has to
    // go through all of it before it meets the tag.
    void SetUp() override {
        ExeFixture::SetUp();
        head = sample_exe_image(&builtin_options, shape_without_block());
        SampleExeShape at_end;
        at_end.filler = 0;
        std::string sample = sample_exe_image(&builtin_options, at_end);
        // Cutting at the tag drops the sample's own header, so tail starts with "Version" and
        // tail.size() past the hole is the end of the file.
        tail = sample.substr(sample.find("Version"));
        int fd = ::open(host("QXW.EXE").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), hole), static_cast<ssize_t>(tail.size()));
        close(fd);
        // Set after the writes and the close, since writing would move the time again. The odd
        // nanoseconds make even a rewrite with identical bytes noticeable.
        timespec times[2] = {{981173106, 123456789}, {981173106, 123456789}};
        ASSERT_EQ(utimensat(AT_FDCWD, host("QXW.EXE").c_str(), times, 0), 0);
        // write_options_into_exe takes no path argument; the target is set here for the test that
        // calls it.
        std::strcpy(target_path, "D:\\QXW.EXE");
    }
    static SampleExeShape shape_without_block() {
        SampleExeShape shape;
        shape.version_tag = false;
        shape.marker = false;
        shape.lead_in = false;
        shape.block_bytes = 0;
        return shape;
    }
    // The file's ends, its length and its time, as they were laid out.
    void expect_untouched() const {
        // Compares size, time, head and tail. The hole itself is not read back; a write there
        // would show through the modification time.
        struct stat status {};
        ASSERT_EQ(stat(host("QXW.EXE").c_str(), &status), 0);
        EXPECT_EQ(status.st_size, static_cast<off_t>(hole + static_cast<long>(tail.size())));
        EXPECT_EQ(status.st_mtim.tv_sec, 981173106);
        EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);
        std::ifstream in(host("QXW.EXE"), std::ios::binary);
        std::string start(head.size(), '\0'), end(tail.size(), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        in.seekg(hole);
        in.read(end.data(), static_cast<std::streamsize>(end.size()));
        EXPECT_EQ(start, head);
        EXPECT_EQ(end, tail);
    }
};

TEST_F(LongPass, ShowsItsProgressAndLetsTheConsoleLookIn) {
    // Starting from a different record proves that the built-in values seen afterwards came out of
    // the file.
    current_options = odd_record();
    read_version_and_block("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, 0);
    EXPECT_EQ(std::memcmp(&current_options, &builtin_options, sizeof builtin_options), 0);
    // The console must get its turn at least once per interval over the length of the hole.
    EXPECT_GE(sim::busy_calls(), hole / exe_scan_console_interval);
    // 32 MiB of 40: row 21 says how far it came.
    EXPECT_NE(sim::output().find("ＱＸ．ＥＸＥを調べています"_sj + std::string("  79%")), std::string::npos);
}

TEST_F(LongPass, ASignalDuringF1LeavesTheFormAsItWas) {
    current_options = odd_record();
    // The tenth busy call throws, long before the block at the end is reached, so current_options
    // must still hold the odd record.
    sim::terminate_at_busy(10);
    EXPECT_THROW(read_version_and_block("D:\\QXW.EXE"), sim::Terminated);
    OptionBlock odd = odd_record();
    EXPECT_EQ(std::memcmp(&current_options, &odd, sizeof odd), 0);
    expect_untouched();
}

TEST_F(LongPass, ASignalDuringF2LeavesTheFileAsItWas) {
    current_options = odd_record();
    // Stops the pass early, midway and later on. The file is not rebuilt between rounds, so damage
    // from one round would still be there in the next.
    for (long nth : {1L, 20L, 40L}) {
        sim::reset();
        sim::terminate_at_busy(nth);
        EXPECT_THROW(write_options_into_exe(), sim::Terminated) << nth;
        expect_untouched();
    }
    // Without a signal the same file is written.
    sim::reset();
    // A completed write waits for one key.
    sim::push_key(key_enter);
    write_options_into_exe();
    std::ifstream in(host("QXW.EXE"), std::ios::binary);
    // The block begins 13 bytes after the start of the marker: 9 for "QXW FLAGS" and 4 more before
    // the first option byte. tail.find counts from the start of tail, so the hole is added to get
    // the file offset.
    in.seekg(hole + static_cast<long>(tail.find("QXW FLAGS") + 9 + 2 + 2));
    OptionBlock written{};
    in.read(reinterpret_cast<char*>(&written), sizeof written);
    OptionBlock odd = odd_record();
    EXPECT_EQ(std::memcmp(&written, &odd, sizeof odd), 0);
}

}  // namespace
