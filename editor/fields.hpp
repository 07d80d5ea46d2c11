// The field table of the three form pages, field display and help lines.
#pragma once
#include <cstdint>

// Draws one field (0-31, 100-115); highlight 1 draws the value in colour 42,
// help 1 also shows its help lines.
void dsp_pos(int field, int highlight, int help);
// Help entry: below 100 the form table (0-34), else the heading table (100-116).
void show_help(int entry);

enum FieldKind { field_number, field_choice, field_text };

struct FieldPlace {
    int row;
    int value_column;
    int width;
    FieldKind kind;
    int label_column;                  // choices only
    const char* const* labels;         // choices only
    int label_count;
};
// Geometry of a field number, or nullptr when it is not in the tables.
const FieldPlace* field_place(int field);

// The word a form field (0-31) shows, read from and stored into current_options.
std::uint16_t form_field_value(int field);
void store_form_field(int field, std::uint16_t value);
