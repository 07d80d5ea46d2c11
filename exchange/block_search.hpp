// The search for the option block embedded in a print program's file, over
// bytes fed run by run, shared by the utility's pass over QXW.EXE and the
// print program's reading of a file named with --options. A byte that breaks
// a partial match is not tried as the pattern's first byte again, so
// "VVersion" holds no "Version"; behind the marker the lead-in must be
// complete within lead_in_reach bytes, and the 422 bytes of the block follow.
// The marker's bytes are the caller's: the print program takes them from its
// own embedded record, so its file holds them nowhere else.
#pragma once
#include <cstdint>

#include "app/option_block.hpp"

inline constexpr unsigned char lead_in[] = {0xFF, 0xFF};
// Bytes read after the marker within which the lead-in must be complete (a
// gap of 0 to 3 bytes, then FF FF).
inline constexpr unsigned lead_in_reach = 5;

// One pattern. `reach` > 0 makes the search fail once that many bytes did
// not complete the pattern.
struct PatternSearch {
    const unsigned char* pattern;
    unsigned length;
    unsigned reach = 0;
    unsigned matched = 0;
    unsigned misses = 0;
};

// Feeds bytes [at, end): true when the search is settled, with *found telling
// whether the pattern was found (`at` then stands after its last byte) or
// fell out of reach. False when it needs more bytes (`at` is then `end`).
bool search_run(PatternSearch& search, const unsigned char*& at, const unsigned char* end, bool* found);

// Copies bytes from [at, end) behind the `held` bytes of `into` until it holds
// `size`: true once it does.
bool collect(unsigned char* into, unsigned size, unsigned& held, const unsigned char*& at, const unsigned char* end);

// The marker, the lead-in, then the block.
enum class BlockPhase : std::uint8_t { marker, lead, block, settled };

struct BlockSearch {
    PatternSearch marker;
    PatternSearch lead{lead_in, sizeof lead_in, lead_in_reach};
    BlockPhase phase = BlockPhase::marker;
    bool found = false;            // the marker and the lead-in were found
    long offset = 0;               // stream offset just after the lead-in
    unsigned length = 0;           // bytes of the block held (a whole block: 422)
    unsigned char block[sizeof(OptionBlock)] = {};

    BlockSearch(const unsigned char* marker_bytes, unsigned marker_length) : marker{marker_bytes, marker_length} {}
};

// Feeds the run [run, end), which starts at stream offset `run_start`.
void block_search_feed(BlockSearch& search, const unsigned char* run, const unsigned char* end, long run_start);
