// One pass over QXW.EXE: the version tag with its version text, the marker with
// the lead-in and the block behind it, the MZ signature and, for F2, the word
// sum of the whole file, all found in the same buffered run through the file.
// Each search keeps scan_for's rule (a byte that breaks a partial match is not
// tried as the pattern's first byte again; the lead-in within lead_in_reach
// bytes of the marker), so the pass finds exactly what the searches one after
// the other find. A long pass shows that it is working and lets the console
// act on signals meanwhile.
#pragma once
#include <cstdint>

#include "app/option_block.hpp"
#include "exchange/exe_checksum.hpp"
#include "exchange/exe_stream.hpp"

enum class ExeScanNeeds : std::uint8_t {
    version,             // the version text only
    version_and_block,   // both; the pass stops once both are settled
    everything,          // both, and the word sum of an MZ file, to its end
};

struct ExeScan {
    bool version_found;            // the tag was found
    unsigned version_length;       // bytes of the version text present (5 unless cut by the end)
    unsigned char version[5];
    bool block_found;              // the marker and the lead-in were found
    long block_offset;             // file offset just after the lead-in
    unsigned block_length;         // bytes of the block present (a whole block: 422)
    unsigned char block[sizeof(OptionBlock)];
    bool mz;                       // the file starts with "MZ" or "ZM"
    unsigned char checksum_word[2];  // the bytes at offsets 18 and 19 (an MZ file's checksum)
    bool summed;                   // sum covers the whole file
    WordSum sum;
    bool read_failed;              // a read error ended the pass early
};

// Passes over the stream from its current position (offset 0 after exe_open).
void exe_scan(ExeStream& stream, ExeScan& scan, ExeScanNeeds needs);

// Bytes read between two looks at the console during a pass, and the amount
// after which (and then after each such amount) the pass shows its progress.
inline constexpr long exe_scan_console_interval = 1L << 20;
inline constexpr long exe_scan_progress_interval = 32L << 20;
