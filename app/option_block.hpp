// The 422-byte option record of the print program, the one current record and
// the five presets. The in-memory form is the stored form: packed, 16-bit
// little-endian words, copied byte for byte to and from every destination.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct HeadingLine {
    std::uint16_t position;  // 0 not printed, 1 right, 2 centre, 3 left
    std::uint16_t extra;     // carried unchanged
    char text[40];           // Shift-JIS, NUL within the 40 bytes
};

struct OptionBlock {
    std::uint16_t chars_per_line;
    std::uint16_t lines_per_page;
    std::uint16_t orientation;
    std::uint16_t typeface;
    std::uint16_t slant_angle;
    std::uint16_t rotation_angle;
    std::uint16_t reserved_12;
    std::uint16_t tab_width;
    std::uint16_t copies;
    std::uint16_t line_number_print;
    std::uint16_t form_feed_mode;
    std::uint16_t control_code_mode;
    std::uint16_t line_number_update;
    std::uint16_t delimiter_print;
    std::uint16_t reserved_28;
    std::uint16_t heading_print;
    std::uint16_t left_margin;
    std::uint16_t date_separator;
    std::uint16_t kinsoku;
    std::uint16_t right_margin;
    std::uint16_t top_margin;
    std::uint16_t bottom_margin;
    std::uint16_t end_beep_length;
    std::uint16_t paper_size;
    std::uint16_t columns;
    std::uint16_t ank_font;
    std::uint16_t odd_even_split;
    std::uint16_t continuous_print;
    std::uint16_t first_page_number;
    std::uint16_t symbol_attribute;
    std::uint16_t char_height_pct;
    std::uint16_t char_width_pct;
    std::uint16_t rule_height_pct;
    std::uint16_t rule_width_pct;
    std::uint16_t reserved_68;
    HeadingLine headings[8];
};
#pragma pack(pop)

static_assert(sizeof(HeadingLine) == 44);
static_assert(sizeof(OptionBlock) == 422);
static_assert(offsetof(OptionBlock, slant_angle) == 8);
static_assert(offsetof(OptionBlock, reserved_12) == 12);
static_assert(offsetof(OptionBlock, heading_print) == 30);
static_assert(offsetof(OptionBlock, kinsoku) == 36);
static_assert(offsetof(OptionBlock, end_beep_length) == 44);
static_assert(offsetof(OptionBlock, first_page_number) == 56);
static_assert(offsetof(OptionBlock, rule_width_pct) == 66);
static_assert(offsetof(OptionBlock, reserved_68) == 68);
static_assert(offsetof(OptionBlock, headings) == 70);
static_assert(offsetof(OptionBlock, headings[4]) == 246);
static_assert(offsetof(OptionBlock, headings[7]) == 378);

using PresetTable = OptionBlock[5];
static_assert(sizeof(PresetTable) == 2110);

// The record the program starts with, before QXSET.ENV is read.
extern const OptionBlock builtin_options;

// Lives in the utility's conventional memory, where a child can read it.
extern OptionBlock& current_options;
extern PresetTable presets;

// Linear address of current_options in conventional memory.
inline constexpr std::uint32_t current_options_linear = 0x1F000;
