// Reading the print program's PDF files back with poppler: text, words with
// their boxes, pages.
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
