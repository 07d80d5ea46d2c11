// The Japanese line-break classes the layout's kinsoku rules use.
#pragma once

// Characters no line may start with: closing brackets and quotes, 。、，．
// ・：；？！, the prolonged sound mark, small kana, iteration marks, their
// half-width forms and the ASCII closers and punctuation.
bool forbidden_at_line_start(char32_t cp);

// Characters no line may end with: opening brackets and quotes, full-width,
// half-width and ASCII.
bool forbidden_at_line_end(char32_t cp);
