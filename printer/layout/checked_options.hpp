// The option record as the print program's layout and renderer read it: every
// word inside the form's rules. Only check_options makes one, so a function
// that takes a CheckedOptions needs no clamp of its own.
#pragma once
#include "app/option_block.hpp"

class CheckedOptions {
public:
    // The built-in record, which the form's rules allow.
    CheckedOptions();
    const OptionBlock& record() const { return record_; }
    const OptionBlock* operator->() const { return &record_; }

private:
    explicit CheckedOptions(const OptionBlock& record) : record_(record) {}
    friend CheckedOptions check_options(const OptionBlock& record);
    OptionBlock record_;
};

// The record with every word brought inside the form's rules (a record read
// from a file may hold any values): numbers to the nearer end of their range
// (chars_per_line and lines_per_page 20-500, tab_width 2-64, copies 1-16,
// first_page_number 1-9999, margins 0-50, the percentages 50-150,
// rotation_angle 0-360), slant_angle to the nearest allowed angle (90 to 120,
// 270 to 300, above 360 to 360), choices to their last value (columns 9 is 5,
// kinsoku 7 is 3, paper_size 7 is 3, a heading position 9 is 3, a yes/no
// word 2 is 1). The reserved words, extra words, end_beep_length and
// symbol_attribute are left as they are.
CheckedOptions check_options(const OptionBlock& record);
