// The line editor on a text of whole characters under fuzzed keys, edit after
// edit on the same buffer: the text never grows past the field, never holds
// half a character, is followed by zeros up to the field's end, the buffer
// beyond the field is never touched, and an edit not ended by Enter leaves the
// buffer as it was. A field of printable characters is on the screen as the
// buffer says when the edit ends.
#include <cstring>

#include "console/line_editor.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/checks/key_script.hpp"
#include "platform/sim/sim.hpp"

namespace {

bool lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool trail(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool printable(unsigned b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF); }

// The n-th of the 188 trail byte values.
unsigned char trail_value(unsigned n) {
    n %= 188;
    return static_cast<unsigned char>(n < 63 ? 0x40 + n : 0x80 + (n - 63));
}

constexpr int buffer_size = 72;
constexpr unsigned char canary = 0xEE;
const int exit_keys_of_editor[13] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 30, 31, 27};

std::string whole_characters_failure(const unsigned char* text, int length) {
    for (int i = 0; i < length;) {
        if (!lead(text[i])) {
            ++i;
            continue;
        }
        if (i + 1 >= length || !trail(text[i + 1])) return "half a character at byte " + std::to_string(i);
        i += 2;
    }
    return {};
}

}  // namespace

// Bytes 0-3: field width, home flag and row, exit mask, column; byte 4 the
// text's length in source bytes (and remnants), then the text, then the keys.
std::string check_line_editor(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return {};
    int maxlen = 2 + data[0] % 62;
    int home = data[1] & 1;
    int row = (data[1] >> 1) % 25;
    unsigned mask = static_cast<unsigned>(data[2] | (data[1] & 0xC0) << 2 | (data[3] & 0xE0) << 5) & 0x1FFF;
    int column = data[3] % (81 - maxlen);
    std::size_t text_source = data[4] & 0x7F;
    std::size_t at = 5;

    unsigned char buffer[buffer_size];
    std::memset(buffer, canary, sizeof buffer);
    int length = 0;
    bool all_printable = true;
    for (std::size_t end = at + text_source; at < end && at < size;) {
        unsigned b = data[at++];
        if (lead(b)) {
            if (length + 2 > maxlen || at >= size) break;
            buffer[length++] = static_cast<unsigned char>(b);
            buffer[length++] = trail_value(data[at++]);
        } else {
            if (b == 0 || length + 1 > maxlen) break;
            buffer[length++] = static_cast<unsigned char>(b);
            all_printable = all_printable && printable(b);
        }
    }
    // Bit 7 of byte 4 leaves remnants after the NUL inside the field, as a
    // heading text read from a file may have; otherwise zeros fill the field.
    bool remnants = data[4] & 0x80;
    std::memset(buffer + length, remnants ? 'R' : 0, static_cast<std::size_t>(maxlen - length));
    buffer[length] = 0;
    buffer[maxlen] = 0;

    sim::reset();
    push_fuzz_keys(data + at, size - at, 4000);
    sim::push_keys({key_enter, key_enter});
    for (int round = 0; round < 200 && sim::keys_left() > 0; ++round) {
        unsigned char before[buffer_size];
        std::memcpy(before, buffer, sizeof buffer);
        int result = 0;
        if (sim::run([&] { result = edit_line(column, row, reinterpret_cast<char*>(buffer), home, maxlen, mask, 36); }))
            return {};  // the script ran dry inside an edit: nothing more to see
        std::string where = " (round " + std::to_string(round) + ")";
        for (int i = maxlen + 1; i < buffer_size; ++i)
            if (buffer[i] != before[i]) return "byte past the field's end written" + where;
        if (buffer[maxlen] != 0) return "no NUL at the field's end" + where;
        bool allowed = result == 13 || result == 27;
        for (int i = 0; i < 13; ++i) allowed = allowed || (mask >> i & 1 && result == exit_keys_of_editor[i]);
        if (!allowed) return "result " + std::to_string(result) + " is no allowed way out" + where;
        if (result != 13) {
            if (std::memcmp(before, buffer, sizeof buffer) != 0) return "buffer changed without Enter" + where;
        } else {
            int now = static_cast<int>(std::strlen(reinterpret_cast<char*>(buffer)));
            if (now > maxlen) return "text longer than the field" + where;
            for (int i = now; i < maxlen && !remnants; ++i)
                if (buffer[i] != 0) return "no zeros after the text" + where;
            std::string failure = whole_characters_failure(buffer, now);
            if (!failure.empty()) return failure + where;
            for (int i = 0; i < now; ++i) all_printable = all_printable && (lead(buffer[i]) || printable(buffer[i]));
        }
        if (all_printable) {
            std::string shown(reinterpret_cast<char*>(buffer));
            shown.resize(static_cast<std::size_t>(maxlen), ' ');
            if (sim::text_at(column, row, maxlen) != shown) return "the field on the screen differs from the text" + where;
        }
    }
    return {};
}
