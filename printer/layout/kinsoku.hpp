// The Japanese line-break classes the layout's kinsoku rules use, after the
// character classes of the W3C Requirements for Japanese Text Layout
// (cl-01 to cl-11), with the half-width and ASCII forms beside them.
#pragma once
#include <cstddef>
#include <cstdint>

enum KinsokuRule : std::uint8_t {
    kinsoku_no_line_start,  // no line starts with one
    kinsoku_no_line_end,    // no line ends with one
    kinsoku_inseparable,    // no line break between two of them
};

struct KinsokuClass {
    const char* id;       // "cl-01", or a name of our own for the forms beside them
    const char* name;
    KinsokuRule rule;
    const char32_t* chars;
};

// Every class, in order; the only place the classes are written.
extern const KinsokuClass kinsoku_classes[];
extern const std::size_t kinsoku_class_count;

bool forbidden_at_line_start(char32_t cp);
bool forbidden_at_line_end(char32_t cp);
// True when no line may break between `before` and `after`: two
// inseparable characters (—— …… ‥‥ 〳〵).
bool inseparable_pair(char32_t before, char32_t after);
