// The embedded block's search, fed run by run: the pattern search with its
// reach, and the marker, lead-in and block behind one another.
#include "exchange/block_search.hpp"

#include <cstring>

// Progress is kept in s, so a pattern split between two runs is still found. One PatternSearch
// serves a single search, because matched stays at length after success.
bool search_run(PatternSearch& s, const unsigned char*& at, const unsigned char* end, bool* found) {
    while (at < end) {
        // Skipping is left out when a reach is set, since each byte passed over must then count
        // towards it.
        if (s.matched == 0 && s.reach == 0) {
            // A byte other than the first changes nothing: skip the run of them.
            const void* first = std::memchr(at, s.pattern[0], static_cast<std::size_t>(end - at));
            if (!first) {
                at = end;
                return false;
            }
            at = static_cast<const unsigned char*>(first);
        }
        unsigned char byte = *at++;
        if (byte == s.pattern[s.matched]) {
            if (++s.matched == s.length) {
                *found = true;
                // Success returns before the reach is tested, so a lead-in completed by the last
                // permitted byte counts: after a gap of 3, the FF FF ends on byte 5 of 5.
                return true;
            }
        } else {
            s.matched = 0;
        }
        if (s.reach > 0 && ++s.misses >= s.reach) {
            *found = false;
            return true;
        }
    }
    return false;
}

// Takes no more than is still needed: with 400 of 422 bytes held and 100 offered, it copies 22 and
// leaves at on the next byte.
bool collect(unsigned char* into, unsigned size, unsigned& held, const unsigned char*& at, const unsigned char* end) {
    unsigned take = static_cast<unsigned>(end - at);
    if (take > size - held) take = size - held;
    std::memcpy(into + held, at, take);
    held += take;
    at += take;
    return held == size;
}

void block_search_feed(BlockSearch& s, const unsigned char* run, const unsigned char* end, long run_start) {
    const unsigned char* at = run;
    // One run may pass through several phases, each starting where the last left at. Once settled,
    // further runs are ignored.
    while (at < end && s.phase != BlockPhase::settled) {
        bool found = false;
        switch (s.phase) {
        case BlockPhase::marker:
            // The marker has no reach, so true can only mean found here.
            if (search_run(s.marker, at, end, &found)) s.phase = BlockPhase::lead;
            break;
        case BlockPhase::lead:
            if (search_run(s.lead, at, end, &found)) {
                s.found = found;
                s.offset = run_start + (at - run);
                s.phase = found ? BlockPhase::block : BlockPhase::settled;
            }
            break;
        case BlockPhase::block:
            if (collect(s.block, sizeof s.block, s.length, at, end)) s.phase = BlockPhase::settled;
            break;
        case BlockPhase::settled:
            break;
        }
    }
}
