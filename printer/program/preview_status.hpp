// The preview's status line: the file, the sheet n of N of its document and
// the pages on it (the pass, with odd_even_split), the paper, the zoom, the
// document among several, then the keys, a message, or the sheet number
// being typed; cut to the terminal's width, a double-width character never
// split.
#pragma once
#include <cstddef>
#include <string>

#include "printer/render/sheet_faces.hpp"

struct StatusFacts {
    const PagedDocument* doc = nullptr;
    std::size_t face = 0;       // in doc's order
    std::size_t document = 0, documents = 1;
    double zoom = 1;
    std::string typed;          // digits of a sheet number being typed
    std::string message;        // shown once instead of the keys
};

// The line's text (no escape sequences): `cols` - 1 cells exactly, so the
// last cell of the screen is never written.
std::string status_line(const StatusFacts& facts, int cols);
