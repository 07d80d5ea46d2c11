// The two help tables: 72-byte lines shown on rows 21 and 22.
#pragma once

inline constexpr int help_line_bytes = 72;

// [entry][0] is line 1 (row 21), [entry][1] line 2 (row 22).
extern const char* const form_help[35][2];
extern const char* const heading_help[17][2];
