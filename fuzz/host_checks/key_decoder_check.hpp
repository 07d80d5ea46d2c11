// The host key decoder under arbitrary terminal bytes: the keys of the whole
// input fed at once equal the keys of the same bytes fed one at a time and in
// chunks of sizes the input picks, and nothing is left pending after the pause.
// Header only: the fuzz target and the host test that replays saved inputs
// both include it (they link the real terminal layer, not the simulated machine).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/key_decoder.hpp"

namespace key_decoder_check {

using Keys = std::vector<DecodedKey>;

inline void collect(void* context, const DecodedKey& key) { static_cast<Keys*>(context)->push_back(key); }

// A table as terminfo gives one for a terminal with rxvt-style keys beside the xterm ones.
inline const KeyTable& sample_table() {
    static KeyTable table = [] {
        KeyTable t;
        key_table_add(t, "\x1b[11~", NamedKey::f1, 0);
        key_table_add(t, "\x1b[21~", NamedKey::f10, 0);
        key_table_add(t, "\x1b[2$", NamedKey::insert, modifier_shift);
        key_table_add(t, "\x1b[7~", NamedKey::home, 0);
        key_table_add(t, "\x1bOA", NamedKey::up, 0);
        key_table_add(t, "\x1b[[A", NamedKey::f1, 0);
        key_table_add(t, "\x1b[23~", NamedKey::f1, modifier_shift);
        return t;
    }();
    return table;
}

// Feeds the bytes in chunks of the sizes `next_size` gives, then the pause.
template <typename Sizes>
Keys decode(const unsigned char* bytes, std::size_t count, bool with_table, bool utf8, Sizes next_size,
            bool* left_pending) {
    KeyDecoder decoder;
    decoder.table = with_table ? &sample_table() : nullptr;
    decoder.utf8 = utf8;
    Keys keys;
    for (std::size_t at = 0; at < count;) {
        std::size_t n = next_size();
        if (n == 0 || n > count - at) n = count - at;
        decoder_feed(decoder, bytes + at, n, collect, &keys);
        at += n;
    }
    decoder_pause(decoder, collect, &keys);
    *left_pending = decoder_waiting(decoder);
    return keys;
}

// Byte 0: bit 0 the key table, bit 1 UTF-8 text, the rest seeds the chunk sizes.
inline std::string check(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    bool with_table = data[0] & 1;
    bool utf8 = data[0] & 2;
    const unsigned char* bytes = data + 1;
    std::size_t count = size - 1;
    bool pending = false;
    Keys whole = decode(bytes, count, with_table, utf8, [&] { return count; }, &pending);
    if (pending) return "bytes still pending after the pause";
    Keys single = decode(bytes, count, with_table, utf8, [] { return std::size_t{1}; }, &pending);
    if (single != whole) return "one byte at a time gives other keys than the whole input";
    unsigned seed = data[0] >> 2 | 1u;
    Keys chunked = decode(bytes, count, with_table, utf8,
                          [&] {
                              seed = seed * 1103515245u + 12345u;
                              return std::size_t{(seed >> 16) % 9 + 1};
                          },
                          &pending);
    if (chunked != whole) return "chunks give other keys than the whole input";
    return {};
}

}  // namespace key_decoder_check
