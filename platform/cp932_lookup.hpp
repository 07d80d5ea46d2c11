// Looking a character up in the CP932 table: its code (one byte below 0x100,
// else lead byte high), or -1 where CP932 has none. Usable at compile time.
#pragma once
#include <cstddef>

#include "platform/cp932_table.hpp"

constexpr int cp932_code_of(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c > 0xFFFF) return -1;
    std::size_t low = 0, high = sizeof cp932_table / sizeof cp932_table[0];
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (cp932_table[mid].unicode < c) low = mid + 1;
        else high = mid;
    }
    if (low == sizeof cp932_table / sizeof cp932_table[0] || cp932_table[low].unicode != c) return -1;
    return cp932_table[low].cp932;
}
