// The Shift-JIS byte classes of sjis_byte_kind, checked against the host's
// CP932 decoder (iconv), and its scan over a text.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <set>

#include "console/line_editor.hpp"

namespace {

// Code points iconv's CP932 decodes from the bytes, or -1 when it refuses them.
int decoded_count(iconv_t cd, const unsigned char* bytes, std::size_t count) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    for (std::size_t i = 0; i < count; ++i) in[i] = static_cast<char>(bytes[i]);
    char out[32];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = count, out_left = sizeof out;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return -1;
    return static_cast<int>((sizeof out - out_left) / 4);
}

int kind_of_pair(unsigned first, unsigned second, int index) {
    char text[3] = {static_cast<char>(first), static_cast<char>(second), 0};
    return sjis_byte_kind(text, index, 2);
}

TEST(SjisByteKind, ClassesMatchTheHostCp932Decoder) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP932 converter on this host";
    std::set<unsigned> decoded_leads, decoded_trails;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (decoded_count(cd, pair, 2) == 1) {
                decoded_leads.insert(lead);
                decoded_trails.insert(trail);
            }
        }
    // A pair that decodes as one character has a lead byte and a trail byte.
    for (unsigned lead : decoded_leads) EXPECT_EQ(kind_of_pair(lead, 0x40, 0), 1) << std::hex << lead;
    for (unsigned trail : decoded_trails) EXPECT_EQ(kind_of_pair(0x88, trail, 1), 2) << std::hex << trail;
    // Every trail byte class member is used by some character, and nothing else is.
    for (unsigned b = 0; b <= 0xFF; ++b)
        EXPECT_EQ(kind_of_pair(0x88, b, 1) == 2, decoded_trails.count(b) == 1) << std::hex << b;
    // The lead ranges are the envelope of the decoder's: their ends decode, and
    // no byte outside them starts a character.
    for (unsigned end : {0x81u, 0x9Fu, 0xE0u, 0xFCu}) EXPECT_EQ(decoded_leads.count(end), 1u) << std::hex << end;
    for (unsigned b = 0; b <= 0xFF; ++b)
        if (kind_of_pair(b, 0x40, 0) != 1) {
            EXPECT_EQ(decoded_leads.count(b), 0u) << std::hex << b;
        }
    // Printable ASCII and single-byte katakana are characters of their own.
    for (unsigned b = 0x20; b <= 0xDF; ++b) {
        if (b >= 0x7F && b < 0xA1) continue;
        unsigned char one[1] = {static_cast<unsigned char>(b)};
        EXPECT_EQ(decoded_count(cd, one, 1), 1) << std::hex << b;
        EXPECT_EQ(kind_of_pair(b, 0x40, 0), 0) << std::hex << b;
    }
    iconv_close(cd);
}

TEST(SjisByteKind, ScansFromTheStartWithOneState) {
    struct {
        const char* text;
        int index, bound, kind;
    } cases[] = {
        {"a\x88\x9F" "b", 0, 8, 0},
        {"a\x88\x9F" "b", 1, 8, 1},
        {"a\x88\x9F" "b", 2, 8, 2},
        {"a\x88\x9F" "b", 3, 8, 0},
        {"\x88\x88\x88\x88", 2, 8, 1},  // lead, trail, lead, trail
        {"\x88\x88\x88\x88", 3, 8, 2},
        {"\x88\x20", 1, 8, 0},          // a space does not complete a pair
        {"\x88\x20\x88\x40", 2, 8, 1},
        {"\xFC\xFC", 1, 8, 2},
        {"\xFD\x40", 0, 8, 0},
        {"\xA0\x40", 0, 8, 0},
        {"ab\x88\x9F", 9, 3, 2},        // the index is bounded
    };
    for (auto& c : cases)
        EXPECT_EQ(sjis_byte_kind(c.text, c.index, c.bound), c.kind) << c.index << " in case with bound " << c.bound;
}

}  // namespace
