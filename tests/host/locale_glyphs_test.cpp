// Japanese locales that are not UTF-8 (EUC-JP, Shift-JIS): every CP932
// character is drawn with something the locale's encoding writes, the codes
// CP932 and JIS map differently with the locale's own character, and those
// characters typed give back the CP932 code; box pieces that such a locale
// makes two columns wide are drawn from the line-drawing set. The locales are
// made by scripts/setup.sh (localedef); without them the tests are skipped.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/host/terminal/glyphs.hpp"
#include "platform/host/terminal/key_decoder.hpp"

namespace {

constexpr char32_t geta = 0x3013;

struct JapaneseLocale : ::testing::TestWithParam<const char*> {
    void SetUp() override {
        if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << "no " << GetParam() << " locale (scripts/setup.sh makes it)";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

std::string locale_bytes(char32_t c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t mb{};
    std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &mb);
    return n == static_cast<std::size_t>(-1) ? std::string() : std::string(bytes, n);
}

void collect(void* context, const DecodedKey& key) { static_cast<std::vector<DecodedKey>*>(context)->push_back(key); }

// The CP932 code the decoder makes of the locale's bytes for `c`, -1 if none.
int typed_code(char32_t c) {
    std::string bytes = locale_bytes(c);
    KeyDecoder d;
    d.utf8 = false;
    std::vector<DecodedKey> keys;
    decoder_feed(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), collect, &keys);
    decoder_pause(d, collect, &keys);
    if (keys.size() == 1 && !keys[0].refused) return keys[0].word & 0xFF;
    if (keys.size() == 2) return (keys[0].word & 0xFF) << 8 | (keys[1].word & 0xFF);
    return -1;
}

bool is_lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST_P(JapaneseLocale, MappingDifferencesUseTheLocalesCharacterBothWays) {
    const bool euc = std::string(GetParam()).find("euc") != std::string::npos;
    const struct {
        std::uint16_t code;
        char32_t cp932;   // what CP932 decodes the code to
        char32_t shown;   // what the locale draws
    } cases[] = {
        {0x8160, 0xFF5E, 0x301C},  // FULLWIDTH TILDE as WAVE DASH
        {0x8161, 0x2225, 0x2016},  // PARALLEL TO as DOUBLE VERTICAL LINE
        {0x817C, 0xFF0D, 0x2212},  // FULLWIDTH HYPHEN-MINUS as MINUS SIGN
        {0x8191, 0xFFE0, 0x00A2},  // cent sign
        {0x8192, 0xFFE1, 0x00A3},  // pound sign
        {0x81CA, 0xFFE2, 0x00AC},  // not sign
        {0x815C, 0x2015, 0x2015},  // the same in both
        {0xFA55, 0xFFE4, euc ? char32_t{0x00A6} : geta},  // broken bar: in EUC-JP's supplementary set only
        {0x8740, 0x2460, geta},    // CIRCLED DIGIT ONE: the locale has none
    };
    for (const auto& c : cases) {
        ASSERT_EQ(cp932_to_unicode(c.code), c.cp932) << std::hex << c.code;
        EXPECT_EQ(locale_glyph(c.code, c.cp932), c.shown) << std::hex << c.code;
        if (c.shown == geta) continue;
        EXPECT_EQ(typed_code(c.shown), unicode_to_cp932(c.cp932)) << std::hex << c.code;
    }
}

TEST_P(JapaneseLocale, EveryCharacterIsDrawnWithOneTheLocaleWritesAndTypesBack) {
    int differing = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
            char32_t character = cp932_to_unicode(code);
            if (character == 0) continue;
            char32_t shown = locale_glyph(code, character);
            ASSERT_NE(shown, 0u) << std::hex << code;
            ASSERT_FALSE(locale_bytes(shown).empty()) << std::hex << code;
            if (shown == character || shown == geta) continue;
            ++differing;
            EXPECT_EQ(typed_code(shown), unicode_to_cp932(character))
                << std::hex << code << " shown as " << static_cast<unsigned>(shown);
        }
    }
    EXPECT_GE(differing, 3);
}

TEST_P(JapaneseLocale, WideBoxPiecesInASingleCellComeFromTheLineSet) {
    auto width = [](char32_t c) { return wcwidth(static_cast<wchar_t>(c)); };
    for (std::uint8_t box = 0x01; box <= 0x06; ++box) {
        char32_t glyph = single_byte_glyph(box);
        ASSERT_EQ(width(glyph), 2) << "this locale draws box pieces one column wide";
        EXPECT_EQ(one_column_form(glyph, true, false, width), OneColumn::line_set) << int{box};
    }
    EXPECT_EQ(one_column_form(0xFF71, true, false, width), OneColumn::itself);  // half-width katakana
}

INSTANTIATE_TEST_SUITE_P(Locales, JapaneseLocale, ::testing::Values("ja_JP.eucJP", "ja_JP.SJIS"));

TEST(OneColumnForm, BoxPiecesByWidthAndEncoding) {
    auto narrow = [](char32_t) { return 1; };
    auto wide = [](char32_t) { return 2; };
    const struct {
        const char* name;
        char32_t glyph;
        bool writable, utf8;
        int (*width)(char32_t);
        OneColumn expected;
    } cases[] = {
        {"narrow box piece in UTF-8", 0x250C, true, true, narrow, OneColumn::itself},
        {"wide box piece in UTF-8", 0x250C, true, true, wide, OneColumn::ascii},
        {"wide box piece elsewhere", 0x2500, true, false, wide, OneColumn::line_set},
        {"box piece the locale cannot write", 0x2502, false, false, narrow, OneColumn::line_set},
        {"other wide character", 0x3042, true, false, wide, OneColumn::question_mark},
        {"ASCII", 'A', true, false, wide, OneColumn::itself},
    };
    for (const auto& c : cases) EXPECT_EQ(one_column_form(c.glyph, c.writable, c.utf8, c.width), c.expected) << c.name;
}

}  // namespace
