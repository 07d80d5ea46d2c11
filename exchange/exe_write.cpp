// F2: writing current_options over the block embedded in a QXW.EXE, in place,
// with the MZ header checksum recomputed and the file's date and time kept.
// Only a file that starts with the MZ signature ("MZ" or "ZM") has a header
// checksum at offset 18; any other file (our own QXW.EXE is a native program)
// gets the block alone. The new checksum is worked out before anything is
// written; the block and the checksum word then go out through one handle, and
// a failed write puts the old bytes back, so the file is either the old one or
// the new one.
#include "exchange/exe_write.hpp"

#include <cstring>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "editor/fields.hpp"
#include "exchange/exe_checksum.hpp"
#include "exchange/exe_read.hpp"
#include "exchange/exe_scan.hpp"
#include "exchange/exe_stream.hpp"
#include "platform/console_io.hpp"
#include "platform/dos_files.hpp"

namespace {

constexpr const char* write_prompt = "設定を書き込むQXW.EXEのディレクトリを指定してください。"_sj;
constexpr const char* done_message = "ＱＸ．ＥＸＥの書き換えを終了しました。                                  "_sj;
constexpr const char* press_key_message =
    "何かキーを押してください。                                              "_sj;
static_assert(sjis_length<"ＱＸ．ＥＸＥの書き換えを終了しました。                                  "> == 72);
static_assert(sjis_length<"何かキーを押してください。                                              "> == 72);

constexpr long checksum_end = exe_checksum_offset + 2;

// What the pass over the file learns: the new checksum and the bytes it replaces.
struct WritePlan {
    long block_offset;
    bool mz;  // the file starts with the MZ signature: it has a checksum word
    unsigned char old_block[sizeof(OptionBlock)];
    unsigned char old_checksum[2];
    unsigned char new_checksum[2];
};

// The word sum of `count` bytes lying at file offset `offset` (the checksum
// word counted as 0, as in the whole-file sum).
std::uint16_t sum_at(long offset, const void* bytes, unsigned count) {
    WordSum sum{0, offset};
    word_sum_add(sum, static_cast<const unsigned char*>(bytes), count);
    return sum.sum;
}

// From the pass: the block's place and old bytes and, for an MZ file, the
// checksum of the file with the new block in place of the old one (the old
// block's words taken out of the whole-file sum, the new block's put in).
// False when the pass could not sum the whole file.
bool plan_write(const ExeScan& scan, WritePlan& plan) {
    plan.block_offset = scan.block_offset;
    plan.mz = scan.mz;
    std::memcpy(plan.old_block, scan.block, sizeof plan.old_block);
    if (!plan.mz) return true;
    if (!scan.summed) return false;
    std::memcpy(plan.old_checksum, scan.checksum_word, 2);
    auto sum = static_cast<std::uint16_t>(scan.sum.sum - sum_at(plan.block_offset, plan.old_block, sizeof plan.old_block) +
                                          sum_at(plan.block_offset, &current_options, sizeof(OptionBlock)));
    std::uint16_t checksum = word_sum_checksum(WordSum{sum, 0});
    plan.new_checksum[0] = static_cast<unsigned char>(checksum & 0xFF);
    plan.new_checksum[1] = static_cast<unsigned char>(checksum >> 8);
    return true;
}

bool put_bytes(int handle, long offset, const void* bytes, unsigned count) {
    return dos_seek(handle, offset, dos_seek_set) == offset &&
           dos_write(handle, bytes, count) == static_cast<int>(count);
}

// The block, then the checksum word (which wins where the two overlap), then
// onto the disk.
bool put_new_bytes(int handle, const WritePlan& plan) {
    return put_bytes(handle, plan.block_offset, &current_options, sizeof(OptionBlock)) &&
           (!plan.mz || put_bytes(handle, exe_checksum_offset, plan.new_checksum, 2)) && dos_flush(handle) == 0;
}

void put_old_bytes(int handle, const WritePlan& plan) {
    put_bytes(handle, plan.block_offset, plan.old_block, sizeof plan.old_block);
    if (plan.mz) put_bytes(handle, exe_checksum_offset, plan.old_checksum, 2);
    dos_flush(handle);
}

void show_write_done() {
    blank_message_rows(21, 22);
    put_text(0, 21, 37, done_message, 0, 0);
    put_text(0, 22, 37, press_key_message, 0, 0);
    beep(2);
    dos_console_input();
    show_help(34);
}

}  // namespace

int ask_write_target() {
    show_help(34);
    for (;;) {
        int result = ask_directory(write_prompt);
        if (result != 0) return result;
        if (settle_target_file()) return 0;
        show_not_found();
    }
}

void write_options_into_exe() {
    // One handle for the version check, the search, the sum and the writes.
    static ExeStream stream;
    if (!exe_open(stream, target_path, dos_read_write)) {
        // Not to be written (read-only, running, behind another user's link):
        // the version verdict still comes first, as it does for any file.
        check_version(target_path);
        if (version_mismatch == 1) {
            show_exchange_error(1);
            show_help(34);
            return;
        }
        show_exchange_error(0);
        return;
    }
    DosStamp stamp{};
    bool stamped = dos_get_stamp(stream.handle, &stamp) == 0;
    static ExeScan scan;
    exe_scan(stream, scan, ExeScanNeeds::everything);
    settle_version(scan);
    if (version_mismatch == 1) {
        exe_close(stream);
        show_exchange_error(1);
        show_help(34);
        return;
    }
    // Only a file that holds the whole block after the lead-in is written.
    if (!holds_whole_block(scan)) {
        exe_close(stream);
        show_exchange_error(1);
        return;
    }
    static WritePlan plan;
    if (!plan_write(scan, plan)) {
        exe_close(stream);
        show_exchange_error(0);
        return;
    }
    bool written = put_new_bytes(stream.handle, plan);
    if (!written) put_old_bytes(stream.handle, plan);
    if (stamped) dos_set_stamp(stream.handle, &stamp);
    exe_close(stream);
    if (!written) {
        show_exchange_error(0);
        return;
    }
    show_write_done();
}

void fix_exe_checksum(const char* path) {
    static ExeStream stream;
    if (!exe_open(stream, path, dos_read_write)) return;
    WordSum sum{0, 0};
    const unsigned char* run = nullptr;
    unsigned count = 0;
    while ((count = exe_take_run(stream, &run)) > 0) word_sum_add(sum, run, count);
    // A file too short to hold the checksum word is left as it is.
    if (!stream.read_failed && sum.offset >= checksum_end) {
        std::uint16_t checksum = word_sum_checksum(sum);
        unsigned char bytes[2] = {static_cast<unsigned char>(checksum & 0xFF), static_cast<unsigned char>(checksum >> 8)};
        put_bytes(stream.handle, exe_checksum_offset, bytes, 2);
    }
    exe_close(stream);
}
