// A buffered byte stream over the DOS handle services, and the pattern search
// the embedded block is found with.
#include "exchange/exe_stream.hpp"

#include <cstring>

#include "platform/dos_files.hpp"

namespace {

// Refills the buffer from the handle; false at the end of the file.
bool refill(ExeStream& stream) {
    stream.buffer_start += stream.filled;
    stream.filled = 0;
    stream.next = 0;
    int got = dos_read(stream.handle, stream.buffer, sizeof stream.buffer);
    if (got <= 0) {
        stream.at_end = true;
        if (got < 0) stream.read_failed = true;
        return false;
    }
    stream.filled = static_cast<unsigned>(got);
    return true;
}

}  // namespace

bool exe_open(ExeStream& stream, const char* path, int mode) {
    // A handle still held from a pass that was abandoned (the simulated machine
    // ends a run in the middle of one) goes first.
    if (stream.handle >= 0) dos_close(stream.handle);
    stream.handle = dos_open(path, mode);
    stream.buffer_start = 0;
    stream.filled = 0;
    stream.next = 0;
    stream.at_end = false;
    stream.read_failed = false;
    return stream.handle >= 0;
}

void exe_close(ExeStream& stream) {
    if (stream.handle >= 0) dos_close(stream.handle);
    stream.handle = -1;
}

int exe_get(ExeStream& stream) {
    if (stream.next == stream.filled && !refill(stream)) return -1;
    return stream.buffer[stream.next++];
}

unsigned exe_read(ExeStream& stream, void* bytes, unsigned count) {
    unsigned char* out = static_cast<unsigned char*>(bytes);
    unsigned done = 0;
    while (done < count) {
        if (stream.next == stream.filled && !refill(stream)) break;
        unsigned take = stream.filled - stream.next;
        if (take > count - done) take = count - done;
        std::memcpy(out + done, stream.buffer + stream.next, take);
        stream.next += take;
        done += take;
    }
    return done;
}

unsigned exe_take_run(ExeStream& stream, const unsigned char** bytes) {
    if (stream.next == stream.filled && !refill(stream)) return 0;
    *bytes = stream.buffer + stream.next;
    unsigned count = stream.filled - stream.next;
    stream.next = stream.filled;
    return count;
}

long exe_tell(const ExeStream& stream) { return stream.buffer_start + static_cast<long>(stream.next); }

bool scan_for(ExeStream& stream, const unsigned char* pattern, unsigned length, unsigned reach) {
    unsigned matched = 0;
    unsigned misses = 0;
    while (!stream.at_end) {
        // With nothing matched, a byte other than the pattern's first changes
        // nothing: skip the buffered run of them at once (an unlimited search only).
        if (matched == 0 && reach == 0 && stream.next < stream.filled) {
            const void* first = std::memchr(stream.buffer + stream.next, pattern[0], stream.filled - stream.next);
            if (!first) {
                stream.next = stream.filled;
                continue;
            }
            stream.next = static_cast<unsigned>(static_cast<const unsigned char*>(first) - stream.buffer);
        }
        int byte = exe_get(stream);  // -1 at the end: a mismatch
        if (byte == pattern[matched]) {
            if (++matched == length) return true;
        } else {
            matched = 0;
        }
        if (reach > 0 && ++misses >= reach) return false;
    }
    return false;
}

bool scan_for_lead_in(ExeStream& stream) { return scan_for(stream, lead_in, sizeof lead_in, lead_in_reach); }
