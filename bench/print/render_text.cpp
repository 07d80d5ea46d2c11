// The print benchmark's driver of our renderer: one text file to one PDF
// through render_document, with the built-in record or the same grid as the
// reference (no line numbers, no headings). Usage: render_text [--bare] IN OUT
#include <cstdio>
#include <cstring>
#include <ctime>

#include "printer/program/source_text.hpp"
#include "printer/render/document.hpp"

int main(int argc, char** argv) {
    bool bare = argc == 4 && std::strcmp(argv[1], "--bare") == 0;
    if (argc != (bare ? 4 : 3)) return 2;
    const char* in = argv[bare ? 2 : 1];
    const char* out = argv[bare ? 3 : 2];
    SourceText text;
    std::string error;
    if (!load_source(in, text, error)) {
        std::fprintf(stderr, "%s: %s\n", in, error.c_str());
        return 1;
    }
    OptionBlock options = builtin_options;
    if (bare) {
        options.line_number_print = 1;
        options.heading_print = 1;
    }
    RenderReport report;
    FontSet fonts;
    bool ok = render_document({&text}, check_options(options), 1, std::time(nullptr), out, RenderProgress{}, fonts, report, error);
    fonts_close(fonts);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
