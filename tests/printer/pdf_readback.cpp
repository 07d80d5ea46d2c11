// poppler's tools over a PDF file.
#include "tests/printer/pdf_readback.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/printer/command_output.hpp"

// Runs poppler's command-line tools on a PDF and turns their output into text, word boxes, counts
// or pixels that tests can compare. Boxes are in points from the top left of the page, and the
// pixel functions scale them by dpi / 72. A test makes one raster and passes it to the ink, crop
// and lean functions, which read it without changing it.
std::string text_of(const std::string& pdf, const std::string& flags) {
    return command_output("pdftotext " + flags + " " + shell_quoted(pdf) + " -");
}

std::vector<Word> words_of(const std::string& pdf, int page) {
    std::string html =
        command_output("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                       shell_quoted(pdf) + " -");
    std::vector<Word> out;
    for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        Word w{};
        char text[512] = {};
        // Only a word with all four coordinates and some text gives 5 and is kept. The width 511
        // leaves room for the closing null in text.
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%511[^<]",
                        &w.x0, &w.y0, &w.x1, &w.y1, text) == 5) {
            w.text = text;
            out.push_back(w);
        }
    }
    return out;
}

// Returns the first exact match, as a pointer into the caller's vector: it holds only while that
// vector lives unchanged.
const Word* find_word(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

std::string without_spaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\f') out += c;
    return out;
}

int page_count(const std::string& pdf) {
    std::string info = command_output("pdfinfo " + shell_quoted(pdf));
    std::size_t at = info.find("Pages:");
    // The 6 skips "Pages:", and atoi passes over the blanks after it. -1 tells a missing entry
    // from a count.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string fonts_of(const std::string& pdf) { return command_output("pdffonts " + shell_quoted(pdf)); }

Raster raster_of(const std::string& pdf, int dpi) {
    std::string base = pdf + ".raster";
    command_output("pdftoppm -gray -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile " + shell_quoted(pdf) + " " +
                   shell_quoted(base));
    std::ifstream in(base + ".pgm", std::ios::binary);
    Raster r;
    r.dpi = dpi;
    std::string magic;
    int max = 0;
    in >> magic >> r.w >> r.h >> max;
    // Takes the single whitespace byte that ends the PGM header; left in, it would shift every
    // pixel by one.
    in.get();
    // Filled with white first, so pixels a short read does not deliver count as light. If the file
    // did not open, w and h stay 0 and the raster is empty.
    r.pixels.assign(static_cast<std::size_t>(r.w * r.h), '\xff');
    in.read(r.pixels.data(), static_cast<std::streamsize>(r.pixels.size()));
    std::remove((base + ".pgm").c_str());
    return r;
}

int ink_in(const Raster& r, int dpi, double x0, double y0, double x1, double y1) {
    double px = dpi / 72.0;
    int count = 0;
    // Edges are cut to whole pixels, clamped to the raster, and the far edge is left out, so boxes
    // that share an edge count no pixel twice. At 300 dpi an edge at 72 points is pixel 300.
    for (int y = std::max(0, static_cast<int>(y0 * px)); y < std::min(r.h, static_cast<int>(y1 * px)); ++y)
        for (int x = std::max(0, static_cast<int>(x0 * px)); x < std::min(r.w, static_cast<int>(x1 * px)); ++x)
            count += r.dark(x, y);
    return count;
}

std::string crop_of(const Raster& r, double x0, double y0, double x1, double y1) {
    double px = r.dpi / 72.0;
    std::string out;
    for (int y = std::max(0, static_cast<int>(y0 * px)); y < std::min(r.h, static_cast<int>(y1 * px)); ++y)
        for (int x = std::max(0, static_cast<int>(x0 * px)); x < std::min(r.w, static_cast<int>(x1 * px)); ++x)
            out += r.dark(x, y) ? '#' : '.';
    return out;
}

// The correlation of x and y over the dark pixels; y grows downwards, so a backslash comes out
// positive. Pixels (0,0), (1,1), (2,2) give vx = vy = cov = 5 - 9 / 3 = 2, hence 1.
double ink_lean(const Raster& r, double x0, double y0, double x1, double y1) {
    double px = r.dpi / 72.0, n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = std::max(0, static_cast<int>(y0 * px)); y < std::min(r.h, static_cast<int>(y1 * px)); ++y)
        for (int x = std::max(0, static_cast<int>(x0 * px)); x < std::min(r.w, static_cast<int>(x1 * px)); ++x)
            if (r.dark(x, y)) n += 1, sx += x, sy += y, sxx += 1.0 * x * x, syy += 1.0 * y * y, sxy += 1.0 * x * y;
    if (n < 3) return 0;
    double vx = sxx - sx * sx / n, vy = syy - sy * sy / n, cov = sxy - sx * sy / n;
    // Ink in a single row or column has no spread one way, and 0 is returned instead of dividing
    // by zero.
    return vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0;
}
