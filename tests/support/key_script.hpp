// Key scripts for tests of the modal widgets: typed text and named keys joined
// into one list of BIOS key words (with the shift flags held for each).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/key_words.hpp"
#include "platform/sim/sim.hpp"

struct ScriptKey {
    std::uint16_t word;
    std::uint8_t shift = 0;
    ScriptKey(std::uint16_t w, std::uint8_t s = 0) : word(w), shift(s) {}
};
using Script = std::vector<ScriptKey>;

// Each byte of a CP932 (or ASCII) text as a typed key.
inline Script typed(const char* bytes) {
    Script keys;
    for (const char* p = bytes; *p; ++p) keys.emplace_back(key_word_for_char(static_cast<std::uint8_t>(*p)));
    return keys;
}

inline Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void push_script(const Script& keys) {
    for (const ScriptKey& k : keys) sim::push_key(k.word, k.shift);
}
