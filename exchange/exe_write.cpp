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

// What the whole-file pass learns: the new checksum and the bytes it replaces.
struct WritePlan {
    long block_offset;
    bool mz;  // the file starts with the MZ signature: it has a checksum word
    unsigned char old_block[sizeof(OptionBlock)];
    unsigned char old_checksum[2];
    unsigned char new_checksum[2];
};

bool is_mz_signature(const unsigned char* first_two) {
    return (first_two[0] == 'M' && first_two[1] == 'Z') || (first_two[0] == 'Z' && first_two[1] == 'M');
}

// Adds bytes [from, to) of a run that starts at file offset `start`.
void add_run_part(WordSum& sum, const unsigned char* run, long start, long from, long to) {
    if (to > from) word_sum_add(sum, run + (from - start), static_cast<unsigned>(to - from));
}

// Sums the whole file from offset 0 with the new block in place of the old one,
// and keeps the old checksum bytes: false on a read error.
bool plan_checksum(ExeStream& stream, WritePlan& plan) {
    if (!exe_rewind(stream)) return false;
    const auto* new_block = reinterpret_cast<const unsigned char*>(&current_options);
    long block_end = plan.block_offset + static_cast<long>(sizeof(OptionBlock));
    WordSum sum{0, 0};
    const unsigned char* run = nullptr;
    unsigned count = 0;
    plan.mz = false;
    unsigned char signature[2] = {0, 0};
    while ((count = exe_take_run(stream, &run)) > 0) {
        long start = sum.offset;
        long end = start + static_cast<long>(count);
        for (long at = 0; at < 2; ++at)
            if (at >= start && at < end) signature[at] = run[at - start];
        for (long at = exe_checksum_offset; at < checksum_end; ++at)
            if (at >= start && at < end) plan.old_checksum[at - exe_checksum_offset] = run[at - start];
        long from = start > plan.block_offset ? start : plan.block_offset;
        long to = end < block_end ? end : block_end;
        if (from < to) {
            add_run_part(sum, run, start, start, from);
            word_sum_add(sum, new_block + (from - plan.block_offset), static_cast<unsigned>(to - from));
            add_run_part(sum, run, start, to, end);
        } else {
            add_run_part(sum, run, start, start, end);
        }
    }
    if (stream.read_failed) return false;
    plan.mz = is_mz_signature(signature) && sum.offset >= checksum_end;
    std::uint16_t checksum = word_sum_checksum(sum);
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
        if (dos_exists(target_path) == 0) return 0;
        show_not_found();
    }
}

void write_options_into_exe() {
    check_version(target_path);
    if (version_mismatch == 1) {
        show_exchange_error(1);
        show_help(34);
        return;
    }
    static ExeStream stream;
    if (!exe_open(stream, target_path, dos_read_write)) {
        show_exchange_error(0);
        return;
    }
    DosStamp stamp{};
    bool stamped = dos_get_stamp(stream.handle, &stamp) == 0;
    static WritePlan plan;
    bool found = find_embedded_block(stream);
    plan.block_offset = exe_tell(stream);
    // Only a file that holds the whole block after the lead-in is written.
    if (!found || exe_read(stream, plan.old_block, sizeof plan.old_block) != sizeof plan.old_block) {
        exe_close(stream);
        show_exchange_error(1);
        return;
    }
    if (!plan_checksum(stream, plan)) {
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
