// F1 and F2 on an arbitrary file: a reference search over the bytes in memory
// says where the version text and the block are; F1 must read exactly that
// block (never bytes past the end of the file) or leave current_options alone,
// and F2 must leave the file as it was or change exactly the block and, in a
// file that starts with the MZ signature, the checksum word, so that all words
// of the file sum to 0xFFFF; the date kept.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/option_block.hpp"
#include "exchange/exe_read.hpp"
#include "exchange/exe_write.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/checks/scratch_dir.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/sim/sim.hpp"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t none = std::string::npos;

// Where scan_for's rule finds the pattern: the offset after it, or none. A
// byte that breaks a partial match is not tried as the first byte again; with
// a reach, the search fails once that many bytes failed to complete it.
std::size_t reference_scan(const std::string& image, std::size_t from, const char* pattern, std::size_t length,
                           unsigned reach = 0) {
    std::size_t matched = 0;
    unsigned missed = 0;
    for (std::size_t i = from; i < image.size(); ++i) {
        if (image[i] == pattern[matched]) {
            if (++matched == length) return i + 1;
        } else {
            matched = 0;
        }
        if (reach && ++missed >= reach) return none;
    }
    return none;
}

struct Expected {
    bool tag = false;
    char version[16] = {};
    bool accepted = false;
    std::size_t block = none;  // offset of a whole block after the lead-in
};

Expected reference(const std::string& image) {
    Expected e;
    std::size_t tag_end = reference_scan(image, 0, "Version", 7);
    if (tag_end != none) {
        e.tag = true;
        if (tag_end + 1 < image.size()) {
            std::string text = image.substr(tag_end + 1, 5);
            std::memcpy(e.version, text.data(), text.size());
        }
        e.accepted = std::memcmp(e.version, "1.33", 4) >= 0;
    }
    std::size_t marker_end = reference_scan(image, 0, "QXW FLAGS", 9);
    std::size_t block = marker_end == none ? none : reference_scan(image, marker_end, "\xFF\xFF", 2, 5);
    if (block != none && block + sizeof(OptionBlock) <= image.size()) e.block = block;
    return e;
}

// The file as F2 leaves it: the new block in place, then, in a file that starts
// with the MZ signature, the checksum word over the whole file with itself
// taken as 0.
std::string patched(std::string image, std::size_t block, const OptionBlock& record) {
    std::memcpy(image.data() + block, &record, sizeof record);
    bool mz = image.compare(0, 2, "MZ") == 0 || image.compare(0, 2, "ZM") == 0;
    if (!mz) return image;
    image[18] = image[19] = 0;
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        sum = (sum + (i & 1 ? static_cast<unsigned char>(image[i]) << 8 : static_cast<unsigned char>(image[i]))) & 0xFFFF;
    sum = ~sum & 0xFFFF;
    image[18] = static_cast<char>(sum & 0xFF);
    image[19] = static_cast<char>(sum >> 8);
    return image;
}

OptionBlock patterned(unsigned char seed) {
    OptionBlock b;
    auto* bytes = reinterpret_cast<unsigned char*>(&b);
    for (unsigned i = 0; i < sizeof b; ++i) bytes[i] = static_cast<unsigned char>(seed ^ (i * 13));
    return b;
}

const std::string& root() { return scratch_directory("exe"); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

timespec modified(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

std::string checked(const std::string& image, const std::string& path) {
    Expected e = reference(image);
    const char* dos_path = "D:\\QXW.EXE";
    const OptionBlock before_f1 = patterned(0x5A);

    // F1: the version check, then the block when the version is accepted, as
    // F1 does them: from one pass over the file.
    current_options = before_f1;
    std::strcpy(target_version, "----");
    version_mismatch = 0;
    read_version_and_block(dos_path);
    if (version_mismatch != (e.accepted ? 0 : 1)) return "F1: version verdict differs from the reference";
    if (e.tag && std::memcmp(target_version, e.version, sizeof e.version) != 0)
        return "F1: version text differs from the reference";
    if (!e.tag && std::strcmp(target_version, "----") != 0) return "F1: version text set without a tag";
    bool read_expected = e.accepted && e.block != none;
    const void* expected_record = read_expected ? static_cast<const void*>(image.data() + e.block) : &before_f1;
    if (std::memcmp(&current_options, expected_record, sizeof(OptionBlock)) != 0)
        return read_expected ? "F1: the block read is not the one in the file" : "F1: current_options changed";

    // F2: the file becomes the patched image, or stays as it was.
    const OptionBlock record = patterned(0xA5);
    current_options = record;
    std::strcpy(target_path, dos_path);
    timespec stamp = modified(path);
    write_options_into_exe();
    std::string after = read_file(path);
    bool write_expected = e.accepted && e.block != none;
    if (after != (write_expected ? patched(image, e.block, record) : image))
        return write_expected ? "F2: the file is not the old one with the new block and checksum"
                              : "F2: a file that may not be written was changed";
    timespec now = modified(path);
    if (now.tv_sec != stamp.tv_sec || now.tv_nsec != stamp.tv_nsec) return "F2: the file's date and time changed";
    if (std::memcmp(&current_options, &record, sizeof record) != 0) return "F2: current_options changed";
    return {};
}

}  // namespace

// Byte 0 places the file's bytes: with bit 7 set they start just short of the
// stream's buffer, so patterns and the block straddle a refill.
std::string check_exe_block(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    std::string image;
    if (data[0] & 0x80) image.assign(exe_stream_buffer_size - (data[0] & 0x3F) - 1, 'x');
    image.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string path = root() + "/QXW.EXE";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    sim::reset();
    // Each message waits for a key.
    for (int i = 0; i < 8; ++i) sim::push_key(key_enter);
    dos_reset_drives();
    dos_map_drive('D', root().c_str());
    std::string failure;
    if (sim::run([&] { failure = checked(image, path); })) failure = "a message waited for more keys than expected";
    dos_reset_drives();
    return failure;
}
