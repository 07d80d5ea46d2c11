// The embedded block's layout inside QXW.EXE and the byte stream it is searched
// in: a buffered reader over a DOS handle with an end-of-file indicator, the
// pattern search scan_for and the lead-in search behind the marker.
#pragma once
#include <cstdint>

#include "exchange/block_search.hpp"

// "Version", one separator byte, then the version text; "QXW FLAGS", a gap of
// 0 to 3 bytes, FF FF, then the 422-byte block.
inline constexpr unsigned char version_tag[] = {'V', 'e', 'r', 's', 'i', 'o', 'n'};
inline constexpr unsigned char option_marker[] = {'Q', 'X', 'W', ' ', 'F', 'L', 'A', 'G', 'S'};

inline constexpr unsigned exe_stream_buffer_size = 128 * 1024;

struct ExeStream {
    int handle = -1;        // -1 while closed
    long buffer_start;      // file offset of buffer[0]
    unsigned filled;        // bytes held in buffer
    unsigned next;          // index of the next byte to deliver
    bool at_end;            // a read met the end of the file (or a read error)
    bool read_failed;       // a read error, not a plain end
    unsigned char buffer[exe_stream_buffer_size];
};

// Opens `path` (dos_read_only or dos_read_write) at offset 0: false when it cannot.
bool exe_open(ExeStream& stream, const char* path, int mode);
void exe_close(ExeStream& stream);
// The next byte, or -1 at the end of the file (which sets at_end).
int exe_get(ExeStream& stream);
// Up to `count` bytes; fewer at the end of the file (which sets at_end).
unsigned exe_read(ExeStream& stream, void* bytes, unsigned count);
// Takes every byte the buffer holds (refilling it first when it is empty) and
// points *bytes at them: 0 at the end of the file. For whole-file passes.
unsigned exe_take_run(ExeStream& stream, const unsigned char** bytes);
// File offset of the next byte to be delivered.
long exe_tell(const ExeStream& stream);

// Searches from the stream's position for the pattern, byte by byte; a byte
// that breaks a partial match is not tried as the pattern's first byte again,
// so "VVersion" holds no "Version". On success the stream stands after the
// pattern. `reach` > 0 limits the search: it fails once `reach` bytes have
// been read that did not complete the pattern.
bool scan_for(ExeStream& stream, const unsigned char* pattern, unsigned length, unsigned reach = 0);
// The lead-in within lead_in_reach bytes of the stream's position.
bool scan_for_lead_in(ExeStream& stream);
