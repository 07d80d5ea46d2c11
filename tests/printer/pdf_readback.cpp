// poppler's tools over a PDF file.
#include "tests/printer/pdf_readback.hpp"

#include <cstdio>
#include <cstdlib>

#include "tests/printer/command_output.hpp"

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
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%511[^<]",
                        &w.x0, &w.y0, &w.x1, &w.y1, text) == 5) {
            w.text = text;
            out.push_back(w);
        }
    }
    return out;
}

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
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string fonts_of(const std::string& pdf) { return command_output("pdffonts " + shell_quoted(pdf)); }
