// The kinsoku character classes, after the line-start and line-end classes
// of Japanese text layout (closing and opening brackets, punctuation, the
// prolonged sound mark, small kana, iteration marks).
#include "printer/kinsoku.hpp"

namespace {

bool in(char32_t cp, const char32_t* list) {
    for (; *list; ++list)
        if (*list == cp) return true;
    return false;
}

}  // namespace

bool forbidden_at_line_start(char32_t cp) {
    static constexpr char32_t closing[] = {
        // closing brackets and quotes
        U'）', U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U'〙', U'〗', U'〟', U'’', U'”', U'｠', U'»',
        U'｣', U')', U']', U'}',
        // full stops, commas, middle dots, dividing punctuation
        U'。', U'、', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'‼', U'⁇', U'⁈', U'⁉',
        U'｡', U'､', U'･', U',', U'.', U':', U';', U'?', U'!',
        // prolonged sound mark, iteration marks, voiced sound marks
        U'ー', U'ｰ', U'ヽ', U'ヾ', U'ゝ', U'ゞ', U'々', U'〻', U'〃', U'゛', U'゜', U'ﾞ', U'ﾟ',
        // small kana
        U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
        U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
        U'ｧ', U'ｨ', U'ｩ', U'ｪ', U'ｫ', U'ｬ', U'ｭ', U'ｮ', U'ｯ', 0};
    if (cp >= 0x31F0 && cp <= 0x31FF) return true;  // small katakana for Ainu
    return in(cp, closing);
}

bool forbidden_at_line_end(char32_t cp) {
    static constexpr char32_t opening[] = {U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'〘', U'〖',
                                           U'〝', U'‘', U'“', U'｟', U'«', U'｢', U'(', U'[', U'{', 0};
    return in(cp, opening);
}
