// The print benchmark's driver of our renderer: one text file to one PDF
// through render_document, with the built-in record or the same grid as the
// reference (no line numbers, no headings), in the record's typeface or
// another. Usage: render_text [--bare] [--typeface N] IN OUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "printer/program/source_text.hpp"
#include "printer/render/document.hpp"

int main(int argc, char** argv) {
    OptionBlock options = builtin_options;
    int at = 1;
    for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at) {
        if (std::strcmp(argv[at], "--bare") == 0) {
            options.line_number_print = 1;
            options.heading_print = 1;
        } else if (std::strcmp(argv[at], "--typeface") == 0 && at + 1 < argc) {
            options.typeface = static_cast<std::uint16_t>(std::atoi(argv[++at]));
        } else {
            return 2;
        }
    }
    if (argc - at != 2) return 2;
    const char* in = argv[at];
    const char* out = argv[at + 1];
    SourceText text;
    std::string error;
    if (!load_source(in, text, error)) {
        std::fprintf(stderr, "%s: %s\n", in, error.c_str());
        return 1;
    }
    // The headings' date: SOURCE_DATE_EPOCH when set, so that runs compare.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    std::time_t now = epoch != nullptr ? static_cast<std::time_t>(std::atoll(epoch)) : std::time(nullptr);
    RenderReport report;
    FontSet fonts;
    // As QXW.EXE does: every 16 sheet faces the mapped file may give back
    // what it holds of the pages drawn (they are read again only from their
    // marks).
    RenderProgress progress;
    progress.on_face = [](const SourceText& file, unsigned, unsigned faces_done) {
        if (faces_done % 16 == 0) file.bytes.passed(file.bytes.size());
    };
    bool ok = render_document({&text}, check_options(options), 1, now, out, progress, fonts, report, error);
    fonts_close(fonts);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
