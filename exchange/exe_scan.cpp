// The one pass over QXW.EXE behind F1 and F2: each buffered run of the file goes
// past two searches (the version tag, then its separator and version text; the
// block search of exchange/block_search) and, when asked, the word sum.
#include "exchange/exe_scan.hpp"

#include <cstdio>
#include <cstring>

#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "exchange/block_search.hpp"
#include "platform/console_io.hpp"
#include "platform/dos_files.hpp"

namespace {

constexpr const char* progress_text = "ＱＸ．ＥＸＥを調べています"_sj;
static_assert(sjis_length<"ＱＸ．ＥＸＥを調べています"> == 26);

constexpr long slice_bytes = 16 * 1024;

// The version side: the tag, one separator byte, the version text.
enum class VersionPhase : std::uint8_t { tag, separator, text, settled };

struct Pass {
    VersionPhase version = VersionPhase::tag;
    PatternSearch tag{version_tag, sizeof version_tag};
    BlockSearch block{option_marker, sizeof option_marker};
};

void feed_version(Pass& p, ExeScan& scan, const unsigned char* at, const unsigned char* end) {
    while (at < end && p.version != VersionPhase::settled) {
        bool found = false;
        switch (p.version) {
        case VersionPhase::tag:
            if (search_run(p.tag, at, end, &found)) {
                scan.version_found = true;
                p.version = VersionPhase::separator;
            }
            break;
        case VersionPhase::separator:
            ++at;
            p.version = VersionPhase::text;
            break;
        case VersionPhase::text:
            if (collect(scan.version, sizeof scan.version, scan.version_length, at, end))
                p.version = VersionPhase::settled;
            break;
        case VersionPhase::settled:
            break;
        }
    }
}

// The file's length, the stream's handle left where it was; -1 when unknown.
long file_length(const ExeStream& stream) {
    long here = dos_seek(stream.handle, 0, dos_seek_cur);
    long length = here < 0 ? -1 : dos_seek(stream.handle, 0, dos_seek_end);
    if (here >= 0 && dos_seek(stream.handle, here, dos_seek_set) != here) return -1;
    return length;
}

// Row 21 shows how far a long pass has come.
void show_progress(long done, long length) {
    char line[80];
    int percent = length > 0 ? static_cast<int>(done * 100 / length) : 0;
    if (percent > 99) percent = 99;
    std::snprintf(line, sizeof line, "%s %3d%%", progress_text, percent);
    fill_chars(0, 21, ' ', 37, 70);
    put_text(0, 21, 37, line, 0, 0);
}

}  // namespace

void exe_scan(ExeStream& stream, ExeScan& scan, ExeScanNeeds needs) {
    std::memset(&scan, 0, sizeof scan);
    Pass pass;
    bool want_block = needs != ExeScanNeeds::version;
    if (!want_block) pass.block.phase = BlockPhase::settled;
    bool want_sum = needs == ExeScanNeeds::everything;
    unsigned char signature[2] = {0, 0};
    long length = -2;  // not asked yet
    long next_look = exe_scan_console_interval;
    long next_progress = exe_scan_progress_interval;
    const unsigned char* run = nullptr;
    unsigned count = 0;
    for (;;) {
        long start = exe_tell(stream);
        if ((count = exe_take_run(stream, &run)) == 0) break;
        const unsigned char* end = run + count;
        long run_end = start + static_cast<long>(count);
        for (long at = start; at < 2 && at < run_end; ++at) signature[at] = run[at - start];
        for (long at = start > exe_checksum_offset ? start : exe_checksum_offset; at < exe_checksum_offset + 2 && at < run_end; ++at)
            scan.checksum_word[at - exe_checksum_offset] = run[at - start];
        if (start < 2 && run_end >= 2)
            scan.mz = (signature[0] == 'M' && signature[1] == 'Z') || (signature[0] == 'Z' && signature[1] == 'M');
        // Slice by slice, so that every search and the sum find the slice in
        // the processor's nearest cache.
        bool summing = want_sum && scan.mz;
        for (const unsigned char* slice = run; slice < end; slice += slice_bytes) {
            const unsigned char* slice_end = end - slice > slice_bytes ? slice + slice_bytes : end;
            feed_version(pass, scan, slice, slice_end);
            block_search_feed(pass.block, slice, slice_end, start + (slice - run));
            if (summing) word_sum_add(scan.sum, slice, static_cast<unsigned>(slice_end - slice));
        }
        bool settled = pass.version == VersionPhase::settled && pass.block.phase == BlockPhase::settled;
        if (settled && !summing) break;
        long done = run_end;
        if (done >= next_look) {
            next_look = done + exe_scan_console_interval;
            if (done >= next_progress) {
                next_progress = done + exe_scan_progress_interval;
                if (length == -2) length = file_length(stream);
                show_progress(done, length);
            }
            console_busy();
        }
    }
    scan.block_found = pass.block.found;
    scan.block_offset = pass.block.offset;
    scan.block_length = pass.block.length;
    std::memcpy(scan.block, pass.block.block, sizeof scan.block);
    scan.read_failed = stream.read_failed;
    scan.summed = want_sum && scan.mz && !stream.read_failed;
}
