// Reading the print program's PDF files back with poppler: text, words with
// their boxes, pages, rasters of page 1 and crops of them.
#pragma once
#include <string>
#include <vector>

struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

constexpr double mm = 72.0 / 25.4;

std::string text_of(const std::string& pdf, const std::string& flags = "");
// The words of one page as pdftotext -bbox places them.
std::vector<Word> words_of(const std::string& pdf, int page = 1);
const Word* find_word(const std::vector<Word>& words, const std::string& text);
std::string without_spaces(const std::string& text);
int page_count(const std::string& pdf);
// The fonts list of pdffonts.
std::string fonts_of(const std::string& pdf);

// A grey raster of page 1, made with pdftoppm beside the PDF.
struct Raster {
    int dpi = 0;
    int w = 0, h = 0;
    std::string pixels;
    bool dark(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * w + x)]) < 128; }
};
Raster raster_of(const std::string& pdf, int dpi);
// Dark pixels in a box given in points.
int ink_in(const Raster& r, int dpi, double x0, double y0, double x1, double y1);
// The pixels of a box given in points, row by row: two crops are the same
// drawing when they are equal.
std::string crop_of(const Raster& r, double x0, double y0, double x1, double y1);
// How the dark pixels of a box lean: near 1 when they run from top left to
// bottom right (a backslash), near 0 when they stand evenly (a yen sign),
// near -1 for a slash.
double ink_lean(const Raster& r, double x0, double y0, double x1, double y1);
