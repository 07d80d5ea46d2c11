// QXW.EXE: prints text files on a fixed grid with the options of its record.
// The command line, where the record comes from (built in, --options FILE,
// the utility's address on descriptor 3, /X overrides), the texts (standard
// input for "-" or for none), one document per file or one for all, and where
// the documents go: -o FILE.pdf, else the spooler, else a PDF beside the text.
// Every outcome is said through the reporter, whose worst message is the
// exit status.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "printer/render/document.hpp"
#include "printer/render/fonts.hpp"
#include "printer/render/glyph_choice.hpp"
#include "printer/program/interrupt.hpp"
#include "printer/program/messages.hpp"
#include "printer/program/pdf_places.hpp"
#include "printer/program/preview.hpp"
#include "printer/program/record_source.hpp"
#include "printer/program/spool.hpp"
#include "printer/program/terminal.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/typeset.hpp"
#include "printer/program/source_text.hpp"
#include "printer/program/version.hpp"

namespace {

constexpr int status_printed = 0;
constexpr int status_usage = 2;

struct CommandLine {
    const char* output = nullptr;       // -o
    const char* destination = nullptr;  // -P
    const char* options_file = nullptr;
    const char* address = nullptr;      // the utility's "/" ESC argument
    bool show_options = false;
    bool preview = false;
    PictureMode preview_mode = PictureMode::detect;
    std::vector<const char*> overrides;
    std::vector<const char*> files;
};

int usage_error(Message id, std::string_view word = {}) {
    report(id, {word});
    return status_usage;
}

// "/A", "/x12": a slash, one character other than a slash, digits at most,
// and no such file: meant as an override the program does not have.
bool looks_like_override(const std::string& word) {
    if (word.size() < 2 || word[0] != '/' || word[1] == '/') return false;
    for (std::size_t i = 2; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    std::error_code error;
    return !std::filesystem::exists(word, error);
}

// 0 to go on; otherwise the exit status.
int parse_command_line(int argc, char** argv, CommandLine& line, bool& finished) {
    finished = false;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::string word = arg;
        // After the utility's address come names from a directory listing:
        // one that starts with "-" is a file, not an option (a name holds no
        // slash, so overrides are still told apart).
        if (only_files || (line.address && word[0] == '-')) {
            line.files.push_back(arg);
        } else if (word == "--help") {
            std::fputs(for_terminal(message_text(Message::help)).c_str(), stdout);
            finished = true;
            return status_printed;
        } else if (word == "--version") {
            std::printf("QXW.EXE %s\n", qxw_version);
            finished = true;
            return status_printed;
        } else if (word == "-o" || word == "-P" || word == "--options") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return usage_error(Message::needs_argument, word);
            const char* value = argv[++i];
            (word == "-o" ? line.output : word == "-P" ? line.destination : line.options_file) = value;
        } else if (word == "--preview" || word.rfind("--preview=", 0) == 0) {
            line.preview = true;
            if (word != "--preview" && !picture_mode_named(word.substr(10), line.preview_mode))
                return usage_error(Message::unknown_preview_mode, word.substr(10));
        } else if (word == "--show-options") {
            line.show_options = true;
        } else if (word == "--") {
            only_files = true;
        } else if (is_address_argument(arg)) {
            line.address = arg;
        } else if (is_override(arg)) {
            line.overrides.push_back(arg);
        } else if (word.size() > 1 && word[0] == '-') {
            return usage_error(Message::unknown_option, word);
        } else if (looks_like_override(word)) {
            return usage_error(Message::unknown_override, word);
        } else {
            line.files.push_back(arg);
        }
    }
    if (line.output && line.destination) return usage_error(Message::output_and_destination);
    if (line.address && line.options_file)
        return usage_error(Message::record_named_twice);
    // With no file, standard input is the text, as for a print filter,
    // unless it is the terminal.
    if (line.files.empty() && !line.show_options) {
        if (isatty(STDIN_FILENO)) return usage_error(Message::no_file);
        line.files.push_back("-");
    }
    if (line.preview && isatty(STDOUT_FILENO) != 1) return usage_error(Message::preview_needs_terminal);
    return status_printed;
}

int settle_options(const CommandLine& line, OptionBlock& options) {
    std::string error;
    options = embedded_options();
    if (line.options_file && !read_options_file(line.options_file, options, error)) return usage_error(Message::record_refused, error);
    if (line.address && !read_address_record(line.address, options, error)) return usage_error(Message::record_refused, error);
    for (const char* override_arg : line.overrides)
        if (!apply_override(override_arg, options, error)) return usage_error(Message::record_refused, error);
    return status_printed;
}

void show_options(const OptionBlock& o) {
    struct Word { const char* name; unsigned value; };
    const Word words[] = {
        {"chars_per_line", o.chars_per_line}, {"lines_per_page", o.lines_per_page},
        {"orientation", o.orientation}, {"typeface", o.typeface}, {"slant_angle", o.slant_angle},
        {"rotation_angle", o.rotation_angle}, {"reserved_12", o.reserved_12}, {"tab_width", o.tab_width},
        {"copies", o.copies}, {"line_number_print", o.line_number_print}, {"form_feed_mode", o.form_feed_mode},
        {"control_code_mode", o.control_code_mode}, {"line_number_update", o.line_number_update},
        {"delimiter_print", o.delimiter_print}, {"reserved_28", o.reserved_28}, {"heading_print", o.heading_print},
        {"left_margin", o.left_margin}, {"date_separator", o.date_separator}, {"kinsoku", o.kinsoku},
        {"right_margin", o.right_margin}, {"top_margin", o.top_margin}, {"bottom_margin", o.bottom_margin},
        {"end_beep_length", o.end_beep_length}, {"paper_size", o.paper_size}, {"columns", o.columns},
        {"ank_font", o.ank_font}, {"odd_even_split", o.odd_even_split}, {"continuous_print", o.continuous_print},
        {"first_page_number", o.first_page_number}, {"symbol_attribute", o.symbol_attribute},
        {"char_height_pct", o.char_height_pct}, {"char_width_pct", o.char_width_pct},
        {"rule_height_pct", o.rule_height_pct}, {"rule_width_pct", o.rule_width_pct},
        {"reserved_68", o.reserved_68},
    };
    for (const Word& w : words) std::printf("%s=%u\n", w.name, w.value);
    // Heading texts as the utility's screen shows them: in the locale's
    // encoding where it can write Japanese text, else as their CP932 bytes.
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    char probe[MB_LEN_MAX];
    std::mbstate_t state{};
    bool convert = std::wcrtomb(probe, L'\u3042', &state) != static_cast<std::size_t>(-1);
    for (int k = 0; k < 8; ++k) {
        const HeadingLine& h = o.headings[k];
        const auto* bytes = reinterpret_cast<const unsigned char*>(h.text);
        std::size_t size = strnlen(h.text, sizeof h.text);
        std::string text;
        for (std::size_t at = 0; at < size;) {
            DecodedChar c = decode_cp932_at(bytes, size, at);
            std::size_t length = c.length ? c.length : 1;
            char out[MB_LEN_MAX];
            std::size_t n = convert ? std::wcrtomb(out, static_cast<wchar_t>(c.cp), &state) : static_cast<std::size_t>(-1);
            if (c.kind == char_substitute || n == static_cast<std::size_t>(-1)) {
                if (convert) state = std::mbstate_t{};
                text.append(h.text + at, convert ? 0 : length);
                if (convert) text += '?';
            } else {
                text.append(out, n);
            }
            at += length;
        }
        std::printf("heading%d=%u %u %s\n", k, h.position, h.extra, text.c_str());
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// The moment the run started, for %D and %d: SOURCE_DATE_EPOCH when it is
// set (reproducible printouts), else the clock.
std::time_t run_time() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch && *epoch) {
        char* end = nullptr;
        long long value = std::strtoll(epoch, &end, 10);
        if (*end == '\0' && value >= 0) return static_cast<std::time_t>(value);
    }
    return std::time(nullptr);
}

struct Document {
    std::vector<const SourceText*> files;
    std::string title;
};

// The status line, and where the second pass of odd_even_split starts (the
// faces drawn before it; 0 when there is one pass).
struct Passes {
    unsigned faces_seen = 0;
    unsigned first_pass = 0;
};

RenderProgress progress_on_terminal(Passes& passes) {
    RenderProgress progress;
    progress.on_face = [&passes](const SourceText& file, unsigned face, unsigned faces_done) {
        passes.faces_seen = faces_done;
        // The pages drawn so far are read again only from their marks: a
        // mapped file may give back what it holds of them.
        if (faces_done % 16 == 0) file.bytes.passed(file.bytes.size());
        report(Message::status_line, {file.name, std::to_string(face), std::to_string(faces_done)});
    };
    progress.on_turn_stack = [&passes] { passes.first_pass = passes.faces_seen; };
    return progress;
}

// The document as one job, or with odd_even_split as two jobs over the same
// PDF (the first pass, then, once the user has turned the stack over, the
// second): false with the reason in `reason`.
bool spool_passes(const std::string& destination, const std::string& pdf, const Document& doc,
                  const CheckedOptions& options, const Passes& passes, unsigned faces, std::string& reason) {
    std::string job;
    if (passes.first_pass == 0 || passes.first_pass >= faces) {
        if (!spool_pdf(destination, pdf.c_str(), doc.title.c_str(), options, nullptr, job, reason)) return false;
        report(Message::job, {doc.title, job});
        return true;
    }
    std::string first = "1-" + std::to_string(passes.first_pass);
    std::string second = std::to_string(passes.first_pass + 1) + "-" + std::to_string(faces);
    if (!spool_pdf(destination, pdf.c_str(), (doc.title + " (first pass)").c_str(), options, first.c_str(), job,
                   reason))
        return false;
    report(Message::first_pass, {doc.title, job});
    ask_turn_stack();
    if (!spool_pdf(destination, pdf.c_str(), (doc.title + " (second pass)").c_str(), options, second.c_str(), job,
                   reason))
        return false;
    report(Message::second_pass, {doc.title, job});
    return true;
}

// Names the fonts used when the typeface's own family is not installed:
// once a run, as every document of the run uses the same faces.
void report_fonts(const RenderReport& rendered, const CheckedOptions& options) {
    static bool reported = false;
    const std::string wanted = typeface_family(options->typeface);
    if (reported || rendered.font_used[0].empty() || rendered.font_used[0] == wanted) return;
    reported = true;
    report(Message::typeface_missing,
           {std::to_string(options->typeface), wanted, rendered.font_used[0], rendered.font_used[1]});
}

// What a document needs on its way: the run's record and moment, the faces.
struct Run {
    const CommandLine& line;
    const CheckedOptions& options;
    std::time_t now;
    const std::vector<const SourceText*>& inputs;
    FontSet& fonts;
};

// Renders the document into `path` with the status line on the terminal;
// false, said, when it failed.
bool render_into(const Run& run, const Document& doc, unsigned copies, const std::string& path, OutputName kind,
                 Passes& passes, RenderReport& rendered) {
    std::string error;
    RenderProgress progress = progress_on_terminal(passes);
    bool ok = render_document(doc.files, run.options, copies, run.now, path.c_str(), progress, run.fonts, rendered,
                              error, kind);
    end_status();
    report_fonts(rendered, run.options);
    if (!ok) report(Message::render_failed, {doc.title, translated_reason(error)});
    return ok;
}

// Renders one document and sends it where it goes: to a PDF (-o, beside the
// text, or a temporary file of its own), or through a temporary PDF to the
// spooler, the PDF kept beside the text when the spooler does not take it.
// Every outcome is reported.
void print_document(const Run& run, const Document& doc, std::size_t index, const std::string& destination,
                    const std::string& why_none) {
    RenderReport rendered;
    Passes passes;
    const CommandLine& line = run.line;
    if (line.output || destination.empty()) {
        std::string path = line.output ? numbered_output(line.output, index) : beside_text(*doc.files.front());
        // Beside a text in a directory that is not ours to write, the pages
        // go to a temporary file of their own rather than nowhere.
        bool temporary = !line.output && !can_write_beside(*doc.files.front());
        if (temporary) path = spool_file_name();
        if (path.empty()) return report(Message::no_temporary, {doc.title, std::strerror(errno)});
        if (is_an_input(path, run.inputs)) return report(Message::is_an_input, {path});
        if (!render_into(run, doc, run.options->copies, path, line.output ? OutputName::named : OutputName::chosen,
                         passes, rendered)) {
            if (temporary) remove_spool_file(path);
            return;
        }
        if (temporary) interrupt_forget_file(path);
        if (!line.output) report(Message::wrote_no_destination, {why_none, path});
        return;
    }
    std::string temporary = spool_file_name();
    if (temporary.empty()) return report(Message::no_temporary_for_spooler, {std::strerror(errno)});
    // The spooler makes the copies: the PDF holds one.
    if (!render_into(run, doc, 1, temporary, OutputName::chosen, passes, rendered)) {
        remove_spool_file(temporary);
        return;
    }
    std::string reason;
    if (spool_passes(destination, temporary, doc, run.options, passes, rendered.faces, reason)) {
        remove_spool_file(temporary);
        return;
    }
    std::string kept = beside_text(*doc.files.front());
    if (kept.empty() || is_an_input(kept, run.inputs) || !keep_pdf(temporary, kept)) kept = temporary;
    interrupt_forget_file(temporary);
    report(Message::not_printed, {doc.title, reason, kept});
}

}  // namespace

int main(int argc, char** argv) {
    interrupt_guard_install();
    // A file size limit makes a write fail (said as such), not the run end.
    signal(SIGXFSZ, SIG_IGN);
    messages_init(argv[0]);
    CommandLine line;
    bool finished = false;
    int status = parse_command_line(argc, argv, line, finished);
    if (status != status_printed || finished) return status;
    OptionBlock record;
    status = settle_options(line, record);
    if (status != status_printed) return status;
    if (line.show_options) {
        show_options(record);
        if (line.files.empty()) return status_printed;
    }
    // A record from a file may hold any values: from here on, the form's rule.
    const CheckedOptions options = check_options(record);

    std::vector<SourceText> sources(line.files.size());
    std::vector<const SourceText*> loaded;
    for (std::size_t i = 0; i < line.files.size(); ++i) {
        std::string reason;
        if (load_source(line.files[i], sources[i], reason))
            loaded.push_back(&sources[i]);
        else
            report(Message::file_unreadable, {line.files[i], reason});
    }

    std::vector<Document> documents;
    for (const SourceText* file : loaded) {
        if (options->continuous_print == 1 && !documents.empty()) {
            documents.back().files.push_back(file);
            documents.back().title += " " + file->name;
        } else {
            documents.push_back({{file}, file->name});
        }
    }

    const std::time_t now = run_time();
    // The documents printed: all of them, or the one shown when p is pressed
    // in the preview, under the name (FILE-2.pdf ...) it has among them.
    std::size_t first = 0, end = documents.size();
    if (line.preview && !documents.empty()) {
        std::vector<std::vector<const SourceText*>> shown;
        for (const Document& doc : documents) shown.push_back(doc.files);
        PreviewResult seen = preview_documents(shown, options, now, line.preview_mode);
        // A file that could not be read was said before the preview: its
        // status stands when the preview ends without printing.
        if (!seen.print) return std::max(seen.status, messages_exit_status());
        first = seen.document;
        end = first + 1;
    }

    std::string destination, why_none;
    if (!line.output && first < end) {
        // Without the spooler's library nothing is printed, nor written.
        if (!spool_open()) return messages_exit_status();
        destination = spool_destination(line.destination, why_none);
    }
    // The faces are looked up once, by the first document, for all of them.
    FontSet fonts;
    const Run run{line, options, now, loaded, fonts};
    for (std::size_t i = first; i < end; ++i) print_document(run, documents[i], i, destination, why_none);
    if (!fonts.undrawn.empty())
        report(fonts.undrawn.size() == 1 ? Message::undrawn_character : Message::undrawn_characters,
               {std::to_string(fonts.undrawn.size()), undrawn_codes(fonts)});
    fonts_close(fonts);
    end_bell(options->end_beep_length);
    return messages_exit_status();
}
