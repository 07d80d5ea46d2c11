// The kinsoku character classes, after the line-start and line-end classes
// of Japanese text layout (closing and opening brackets, punctuation, the
// prolonged sound mark, small kana, iteration marks).
#include "printer/layout/kinsoku.hpp"

#include <algorithm>
#include <array>

namespace {

template <std::size_t N>
constexpr std::array<char32_t, N> sorted(std::array<char32_t, N> list) {
    std::sort(list.begin(), list.end());
    return list;
}

constexpr auto closing = sorted(std::array{
    // closing brackets and quotes
    U'）', U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U'〙', U'〗', U'〟', U'’', U'”', U'｠', U'»', U'｣',
    U')', U']', U'}',
    // full stops, commas, middle dots, dividing punctuation
    U'。', U'、', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'‼', U'⁇', U'⁈', U'⁉', U'｡', U'､', U'･', U',',
    U'.', U':', U';', U'?', U'!',
    // prolonged sound mark, iteration marks, voiced sound marks
    U'ー', U'ｰ', U'ヽ', U'ヾ', U'ゝ', U'ゞ', U'々', U'〻', U'〃', U'゛', U'゜', U'ﾞ', U'ﾟ',
    // small kana
    U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ', U'ァ', U'ィ', U'ゥ', U'ェ',
    U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'ｧ', U'ｨ', U'ｩ', U'ｪ', U'ｫ', U'ｬ', U'ｭ', U'ｮ', U'ｯ'});

constexpr auto opening = sorted(std::array{U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'〘', U'〖',
                                           U'〝', U'‘', U'“', U'｟', U'«', U'｢', U'(', U'[', U'{'});

}  // namespace

bool forbidden_at_line_start(char32_t cp) {
    if (cp >= 0x31F0 && cp <= 0x31FF) return true;  // small katakana for Ainu
    return std::binary_search(closing.begin(), closing.end(), cp);
}

bool forbidden_at_line_end(char32_t cp) { return std::binary_search(opening.begin(), opening.end(), cp); }
