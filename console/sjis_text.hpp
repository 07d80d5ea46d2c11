// Compile-time conversion of the system's texts to CP932 bytes.
// Sources stay readable UTF-8; "横方向文字数"_sj is a const char* to the CP932
// bytes with a terminating NUL, made by the compiler (GCC and Clang alike).
// A character that CP932 cannot hold stops the build.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/cp932_lookup.hpp"

namespace sjis_detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N];
    constexpr Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

constexpr std::uint16_t cp932_of(std::uint32_t unicode) {
    int code = cp932_code_of(unicode);
    if (code < 0) throw "character not in CP932";  // only ever evaluated at compile time
    return static_cast<std::uint16_t>(code);
}

// Decodes one UTF-8 sequence at text[i]; sets i past it.
constexpr std::uint32_t next_code_point(const char* text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t b = byte(i);
    if (b < 0x80) { i += 1; return b; }
    if ((b & 0xE0) == 0xC0) { std::uint32_t c = ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu); i += 2; return c; }
    if ((b & 0xF0) == 0xE0) {
        std::uint32_t c = ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        i += 3;
        return c;
    }
    throw "UTF-8 sequence outside the BMP";
}

template <std::size_t N>
constexpr std::size_t encoded_length(const Utf8Literal<N>& s) {
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        std::uint32_t c = next_code_point(s.bytes, i);
        length += (c < 0x80 || cp932_of(c) < 0x100) ? 1 : 2;
    }
    return length;
}

template <Utf8Literal S>
struct Encoded {
    static constexpr auto bytes = [] {
        std::array<char, encoded_length(S) + 1> out{};
        std::size_t o = 0;
        for (std::size_t i = 0; i + 1 < sizeof S.bytes;) {
            std::uint32_t c = next_code_point(S.bytes, i);
            if (c < 0x80) { out[o++] = static_cast<char>(c); continue; }
            std::uint16_t code = cp932_of(c);
            if (code >= 0x100) out[o++] = static_cast<char>(code >> 8);
            out[o++] = static_cast<char>(code & 0xFF);
        }
        return out;
    }();
};

}  // namespace sjis_detail

// "text"_sj: the CP932 bytes of a UTF-8 literal, NUL-terminated.
template <sjis_detail::Utf8Literal S>
constexpr const char* operator""_sj() {
    return sjis_detail::Encoded<S>::bytes.data();
}

// sjis_length<"text">: the byte length of the CP932 form, for static checks.
template <sjis_detail::Utf8Literal S>
inline constexpr std::size_t sjis_length = sjis_detail::Encoded<S>::bytes.size() - 1;
