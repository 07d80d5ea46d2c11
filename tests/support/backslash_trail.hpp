// The double-byte characters whose second CP932 byte is 0x5C, a backslash
// when taken alone: one for every lead byte that has one (ソ 0x83 0x5C up to
// 鷭 0xEA 0x5C), as UTF-8 host text.
#pragma once

inline const char* const backslash_trail_chars[] = {
    "ソ", "Ы", "噂", "浬", "欺", "圭", "構", "蚕", "十", "申", "曾", "箪", "貼", "能", "表", "暴", "予", "禄",
    "兔", "喀", "媾", "彌", "拿", "杤", "歃", "濬", "畚", "秉", "綵", "臀", "藹", "觸", "軆", "鐔", "饅", "鷭",
};
