// The print program's message table and its reporter (messages.hpp).
#include "printer/program/messages.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <libintl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/host/catalogue.hpp"
#include "printer/layout/kinsoku.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/typeset.hpp"
#include "printer/program/terminal.hpp"

namespace {

// One row of the message table. The id gives the row's place, the severity decides the way
// report() takes, and the text is both the key for the translation and what is shown when there is
// none. A status row goes to the status line and leaves the exit status alone; a higher one is
// written out as a line of its own and may raise it.
struct Entry {
    Message id;
    Severity severity;
    // Holds %1 to %9 where the arguments go. A translation may put them in another order, since
    // they are filled in by number.
    const char* english;
};

// Every message the program writes. The English text is the catalogue's
// msgid: change one and po/ja.po with it.
constexpr Entry table[] = {
    {Message::needs_argument, Severity::usage, "%1 needs an argument"},
    {Message::unknown_option, Severity::usage, "unknown option %1"},
    {Message::unknown_override, Severity::usage, "unknown override %1"},
    {Message::output_and_destination, Severity::usage, "-o and -P exclude each other"},
    {Message::record_named_twice, Severity::usage,
     "--options and the utility's address argument both name the record"},
    {Message::no_file, Severity::usage, "no file to print"},
    {Message::record_refused, Severity::usage, "%1"},
    {Message::unknown_preview_mode, Severity::usage, "unknown preview mode %1 (symbols, sixel, kitty, iterm2)"},
    {Message::preview_needs_terminal, Severity::usage, "--preview needs a terminal on standard output"},
    {Message::preview_failed, Severity::error, "--preview: %1"},
    {Message::preview_library_missing, Severity::error, "--preview needs %1, which cannot be loaded (%2)"},
    {Message::record_not_regular, Severity::usage, "%1: not a regular file"},
    {Message::record_read_error, Severity::usage, "%1: read error"},
    {Message::record_no_block, Severity::usage, "%1: not a QXSET.ENV (2532 bytes) nor a file holding an option block"},
    {Message::record_block_cut_short, Severity::usage, "%1: the embedded option block is cut short"},
    {Message::override_out_of_range, Severity::usage, "%1: %2 takes %3 to %4"},
    {Message::address_malformed, Severity::usage,
     "the address argument (\"/\", ESC, then a signed decimal) is malformed"},
    {Message::address_without_memory, Severity::usage,
     "no qxset memory on descriptor 3 (run it from qxset, or use --options)"},
    {Message::address_no_record, Severity::usage, "descriptor 3 holds no 422-byte record at the address %1"},
    {Message::file_unreadable, Severity::error, "%1: %2"},
    {Message::typeface_missing, Severity::warning,
     "typeface %1 (%2) is not installed; used %3, single-byte characters %4"},
    {Message::undrawn_character, Severity::note,
     "%1 character no installed font draws, printed as the geta mark: %2"},
    {Message::undrawn_characters, Severity::note,
     "%1 characters no installed font draws, printed as the geta mark: %2"},
    {Message::waiting_for_writer, Severity::note, "%1: waiting for a writer to open it ..."},
    {Message::input_spool_failed, Severity::error, "cannot keep the input in %1: %2"},
    {Message::input_cut_short, Severity::error, "%1: cut short while it was being printed; printing stopped"},
    {Message::no_temporary, Severity::error, "%1: no temporary file: %2"},
    {Message::is_an_input, Severity::error, "%1: is one of the files to print; not written over"},
    {Message::link_refused, Severity::error, "%1: a link owned by another user; not followed, nothing written"},
    {Message::render_failed, Severity::error, "%1: %2"},
    {Message::wrote_no_destination, Severity::note, "no printer destination (%1); wrote %2"},
    {Message::cannot_create, Severity::error, "%1: cannot create: %2"},
    {Message::cannot_write, Severity::error, "%1: cannot write: %2"},
    {Message::write_error, Severity::error, "%1: write error: %2"},
    {Message::cannot_replace, Severity::error, "%1: cannot replace: %2"},
    {Message::spool_library_missing, Severity::error, "printing needs %1, which cannot be loaded (%2)"},
    {Message::no_temporary_for_spooler, Severity::error, "no temporary file for the spooler: %1"},
    {Message::spool_timeout_refused, Severity::warning,
     "QXW_SPOOL_TIMEOUT=%1 is no number of seconds over 0 up to 3600; 10 used"},
    {Message::job, Severity::note, "%1: job %2"},
    {Message::first_pass, Severity::note, "%1: first pass, job %2"},
    {Message::second_pass, Severity::note, "%1: second pass, job %2"},
    {Message::not_printed, Severity::error, "%1: not printed: %2; the pages are in %3"},
    {Message::no_default, Severity::note, "none is named and the spooler has no default"},
    {Message::spooler_silent, Severity::error, "the spooler at %1 does not answer"},
    {Message::spooler_silent_within, Severity::error, "the spooler at %1 did not answer within %2 s"},
    {Message::spooler_failed, Severity::error, "the spooler at %1 does not answer (%2)"},
    {Message::destination_unknown, Severity::error, "the destination %1 is unknown to the spooler"},
    {Message::destination_not_accepting, Severity::error, "the destination %1 is not accepting jobs"},
    {Message::job_refused, Severity::error, "the destination %1 refused the job: %2"},
    {Message::document_not_taken, Severity::error, "the destination %1 did not take the document: %2"},
    {Message::job_stopped, Severity::note, "%1 (the destination is stopped: the job waits for it)"},
    {Message::pdf_unreadable, Severity::error, "cannot read %1"},
    {Message::preview_sheet, Severity::status, "sheet %1 of %2: %3"},
    {Message::preview_page, Severity::status, "page %1"},
    {Message::preview_pages, Severity::status, "pages %1, %2"},
    {Message::preview_blank, Severity::status, "blank"},
    {Message::preview_first_pass, Severity::status, "(first pass)"},
    {Message::preview_second_pass, Severity::status, "(second pass)"},
    {Message::preview_landscape, Severity::status, "%1 landscape"},
    {Message::preview_portrait, Severity::status, "%1 portrait"},
    {Message::preview_booklet, Severity::status, "booklet"},
    {Message::preview_document, Severity::status, "document %1 of %2"},
    {Message::preview_go_to, Severity::status, "go to sheet: %1_"},
    {Message::preview_keys, Severity::status, "Space PgUp Home End n+Enter +/- p q"},
    {Message::preview_zoomed_keys, Severity::status, "arrows move  PgDn PgUp +/- p q"},
    {Message::preview_no_sheet, Severity::status, "no sheet %1 (1-%2)"},
    {Message::status_line, Severity::status, "%1  page %2  (%3 pages so far)"},
    {Message::turn_stack, Severity::status,
     "once the odd pages are out, turn the stack over,\nput it back in the tray and press a key."},
    {Message::help, Severity::status,
     "Usage: QXW.EXE [-o FILE.pdf] [-P DEST] [--options FILE] [--show-options]\n"
     "               [--preview[=MODE]] [/X[n] ...] [--] [FILE ...]\n"
     "Prints text files (UTF-8, CP932, or UTF-16 with its byte order mark) on a\n"
     "fixed grid with the options of the record built into this program's file.\n"
     "\n"
     "  -o FILE.pdf      write the pages to FILE.pdf instead of printing them; with\n"
     "                   several documents the next ones are FILE-2.pdf, FILE-3.pdf\n"
     "  -P DEST          print on the CUPS destination DEST (else LPDEST, else\n"
     "                   PRINTER, else your CUPS default)\n"
     "  --options FILE   take the record from a QXSET.ENV (its current block) or\n"
     "                   from a file holding an embedded option block\n"
     "  --show-options   print the record this run would use (then the FILEs, if any)\n"
     "  --preview[=MODE] show the sheets in the terminal as they would print, one at\n"
     "                   a time; prints nothing. Space/PgDn/Down/j next, PgUp/Up/k\n"
     "                   back, Home/End, NUMBER Enter that sheet, +/- zoom (then the\n"
     "                   arrows move the view), p print the shown document as this\n"
     "                   command would without --preview, q/Esc/F10 quit. MODE:\n"
     "                   symbols, sixel, kitty or iterm2 (default: what the\n"
     "                   terminal says it draws)\n"
     "  --               every word after it is a FILE\n"
     "  --help, --version\n"
     "\n"
     "Overrides for this run (/X alone sets 1, /Xn sets n; letters in either case):\n"
     "  /B end_beep_length 0-9999   /D date_separator 0-1   /E paper_size 0-3\n"
     "  /H heading_print 0-1        /I columns 0-5          /J ank_font 0-1\n"
     "  /K kinsoku 0-3              /N line_number_print 0-1\n"
     "  /O odd_even_split 0-1       /Q delimiter_print 0-1\n"
     "  /V line_number_update 0-1   /W control_code_mode 0-1\n"
     "  /Z form_feed_mode 0-1       /@ continuous_print 0-1\n"
     "\n"
     "A FILE of - is standard input, which is also read when no FILE is given and\n"
     "it is not a terminal. With no spooler or no destination each document is\n"
     "written beside its (first) text as TEXT.pdf (notes.txt gives notes.txt.pdf),\n"
     "or to a temporary file named on standard error where that directory is not\n"
     "yours to write. A FILE.pdf given with -o that is a link is written through\n"
     "it when you or root own every link on the way; a device or a pipe is\n"
     "written straight. QXW_SPOOL_TIMEOUT sets the seconds the spooler is waited\n"
     "for (10).\n"
     "Exit status: 0 every file printed, 1 a file or a document failed, 2 usage.\n"},
    {Message::try_help, Severity::status, "Try 'QXW.EXE --help'."},
};

// Evaluated by the compiler in the assertion below, so a misplaced row stops the build instead of
// pairing an id with another message's text.
constexpr bool table_in_id_order() {
    for (int i = 0; i < message_count; ++i)
        if (static_cast<int>(table[i].id) != i) return false;
    return true;
}
// The count comes from try_help, so that id has to stay the last in the enum. An id added after it
// would lie outside both checks, and entry() would index past the table for it.
static_assert(sizeof table / sizeof table[0] == message_count, "one entry per message");
static_assert(table_in_id_order(), "the table lists the messages in the order of their ids");

// The highest severity reported since the start or the last messages_reset(). report() only raises
// it and messages_exit_status() reads it, so a later note can't hide an earlier error.
Severity worst = Severity::status;

// Indexes without a search or a range check, which holds because the assertions above tie each
// row's place to its id.
const Entry& entry(Message id) { return table[static_cast<int>(id)]; }

// The translated text, or the English one where the catalogue has none.
const char* translated(const char* english) { return catalogue_text(english); }

// Writes two lower-case digits, the high half first: 0x1B becomes \x1b and 0x07 becomes \x07.
std::string hex_byte(unsigned char b) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
    return out;
}

// Standard error's columns when it is a terminal, else 0.
unsigned terminal_columns() {
    winsize size {};
    // A failed query gives 0 like a redirected stream does, and so does a terminal that reports a
    // width of 0. Callers take 0 as no known width and neither shorten nor wrap.
    if (!isatty(STDERR_FILENO) || ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

// The columns a character of a message takes on a terminal (a stray byte one).
unsigned columns_of(const DecodedChar& c) { return c.kind == char_substitute ? 1 : cells_of(c.cp); }

// The characters of `text` that fit in `width` columns.
std::string first_columns(const std::string& text, unsigned width) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    unsigned used = 0;
    for (std::size_t i = 0; i < text.size();) {
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        unsigned cells = columns_of(c);
        // Cuts before the character that would pass the width, never inside one, so a wide
        // character that meets a single free column is left out. With width 5, three wide
        // characters give two, which take 4 columns.
        if (used + cells > width) return text.substr(0, i);
        used += cells;
        // A decoded length of 0 still moves on by one byte; without that the loop would not end.
        i += c.length ? c.length : 1;
    }
    return text;
}

}  // namespace

// Adds up the characters one by one from UTF-8, so a text has to be measured before for_terminal()
// turns it into another charset.
unsigned columns_of(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    unsigned used = 0;
    for (std::size_t i = 0; i < text.size();) {
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        used += columns_of(c);
        i += c.length ? c.length : 1;
    }
    return used;
}

// A name shortened from its start keeps the part that tells it from its
// neighbours, and the rest of the line stays readable.
std::string last_columns(const std::string& text, unsigned width) {
    if (columns_of(text) <= width) return text;
    // No room for the dots and a character after them: the result is as many dots as fit, and
    // nothing for width 0.
    if (width <= 3) return std::string("...").substr(0, width);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The columns of the part from i to the end. Characters are dropped from the front until that
    // part and three dots fit. With width 10, "longname.txt" (12 columns) loses five characters,
    // which leaves 7, and gives "...ame.txt".
    unsigned left = columns_of(text);
    for (std::size_t i = 0; i < text.size();) {
        if (left + 3 <= width) return "..." + text.substr(i);
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        left -= columns_of(c);
        i += c.length ? c.length : 1;
    }
    // Reached when even the last character doesn't fit beside the dots, as a wide one does not in
    // width 4: it needs 5.
    return "...";
}

// Walks the text once, remembering the latest place where the line may end, and goes back to it
// when a character passes the width. With width 10, "hello wonderful" overflows at the second
// word's fifth letter, goes back to the space and gives "hello" and "wonderful".
std::string wrap_to_columns(const std::string& text, unsigned width) {
    // In so narrow a terminal, or with width 0, the text is handed back unbroken.
    if (width < 8) return text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    std::size_t line_start = 0;  // in text
    // Kept apart from resume because a space at the break is dropped: the line ends before it and
    // the next starts after it. Between wide characters nothing is dropped and the two are equal.
    std::size_t cut = std::string::npos;  // the last place the line may end
    std::size_t resume = 0;      // where the next line starts after that cut
    unsigned used = 0;
    bool wide_before = false;
    char32_t before = 0;  // the character before i on its line
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            // A newline already in the text is copied with its line and starts the count afresh,
            // so the message's own line breaks are kept.
            out.append(text, line_start, i + 1 - line_start);
            line_start = ++i;
            used = 0;
            cut = std::string::npos;
            wide_before = false;
            before = 0;
            continue;
        }
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        std::size_t length = c.length ? c.length : 1;
        unsigned cells = columns_of(c);
        bool wide = cells == 2;
        // A space is noted before the width is tested, so one that falls just past the edge can
        // itself be the break and the full line before it stays whole.
        if (text[i] == ' ') {
            cut = i;
            resume = i + 1;
        } else if ((wide || wide_before) && i > line_start && !forbidden_at_line_start(c.cp) &&
                   !forbidden_at_line_end(before)) {
            // One wide neighbour is enough, so a line may also end between Japanese and Latin
            // text. Where the character may not start a line the earlier cut stands: in width 8,
            // four kana and a 。 break before the fourth kana, which moves down with the mark.
            cut = i;
            resume = i;
        }
        // The first character of a line is taken whatever its width, so each line holds something
        // and the loop moves forward.
        if (used + cells > width && i > line_start) {
            // A cut at the very start of the line, left by a leading space, is passed over, as it
            // would give an empty line. With no other cut the word is split before the character
            // that doesn't fit.
            std::size_t end = cut != std::string::npos && cut > line_start ? cut : i;
            std::size_t next = cut != std::string::npos && cut > line_start ? resume : i;
            out.append(text, line_start, end - line_start);
            out += '\n';
            line_start = next;
            // Goes back to the start of the new line, so the characters after the cut are decoded
            // and counted again from column 0.
            i = next;
            used = 0;
            cut = std::string::npos;
            wide_before = false;
            before = 0;
            continue;
        }
        used += cells;
        wide_before = wide;
        before = c.cp;
        i += length;
    }
    // The last line has no newline added; it ends as the text given did.
    out.append(text, line_start, std::string::npos);
    return out;
}

void messages_init(const char* argv0) {
    // Run this before any message is fetched. Left to itself gettext gives texts in the locale's
    // charset, which the column counts here would misread as UTF-8 and for_terminal() would
    // convert a second time.
    catalogue_open(argv0);
    // Texts are put together in UTF-8 and converted once, as they are written.
    bind_textdomain_codeset(catalogue_domain, "UTF-8");
}

// The last step before text is written: measuring, shortening and wrapping decode UTF-8 and can't
// work on its result.
std::string for_terminal(const std::string& utf8) {
    const char* codeset = nl_langinfo(CODESET);
    // ANSI_X3.4-1968 is the name glibc gives the charset of the plain C locale. There the UTF-8
    // passes unchanged, so Japanese names are not turned into question marks.
    if (!codeset || std::string_view(codeset) == "UTF-8" || std::string_view(codeset) == "ANSI_X3.4-1968")
        return utf8;
    // The suffix asks iconv for a similar character where the charset lacks the exact one, before
    // it reports an error.
    iconv_t convert = iconv_open((std::string(codeset) + "//TRANSLIT").c_str(), "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    // iconv moves both pointers and both counts as it goes, so after an error the loop carries on
    // from the byte that stopped it.
    while (in_left > 0 && iconv(convert, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
        // Only input that can't be converted is replaced and passed over. On another error, or
        // with no room for the mark, the loop ends and what was converted so far is returned.
        if (errno != EILSEQ || to_left == 0) break;
        *to++ = '?';  // a character the terminal's charset lacks
        --to_left;
        ++in;
        --in_left;
    }
    iconv_close(convert);
    // What is left in to_left was never filled, so the zero bytes at the end are cut off.
    out.resize(out.size() - to_left);
    return out;
}

std::string translated_reason(const std::string& english) {
    // gettext keeps a catalogue's header under the empty msgid, so an empty reason is returned
    // without a lookup.
    return english.empty() ? english : translated(english.c_str());
}

// The pointer is to a string literal in the table and stays valid for the whole run.
const char* message_english(Message id) { return entry(id).english; }

// Keeps a file name from moving the cursor or changing colours when it is shown. Its result has no
// control characters or stray bytes left, so running it a second time changes nothing; report()
// relies on that.
std::string visible(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char b = bytes[i];
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (b < 0x80) {  // C0 and DEL
            out += hex_byte(b);
            ++i;
            continue;
        }
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        // These controls are valid UTF-8 of two bytes, so the decoder accepts them and they are
        // looked for by value. U+0085 is shown as \xc2\x85.
        bool c1 = c.cp >= 0x80 && c.cp <= 0x9F;
        if (c.kind == char_substitute || c.length == 0 || c1) {
            // A stray byte is escaped alone and decoding starts again at the next one, so a good
            // character after it is kept.
            std::size_t length = c1 ? c.length : 1;
            for (std::size_t k = 0; k < length; ++k) out += hex_byte(bytes[i + k]);
            i += length;
            continue;
        }
        out.append(text.substr(i, c.length));
        i += c.length;
    }
    return out;
}

namespace {

// The message with %1, %2 ... replaced by the arguments from `first` to `last`.
std::string message_text_of(Message id, const std::string_view* first, const std::string_view* last) {
    // The translation is fetched on each call and then scanned once. Arguments go into the result
    // and are not scanned themselves, so a file named "%2" is shown by that name.
    std::string format = translated(entry(id).english);
    std::string out;
    const auto count = static_cast<std::size_t>(last - first);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next >= '1' && next <= '9') {
            std::size_t n = static_cast<std::size_t>(next - '1');
            // A number with no argument to match is left out: "%1: %2" with only "a.txt" gives
            // "a.txt: ".
            if (n < count) out += visible(first[n]);
            // Steps over the digit. A single digit is read, so "%10" would be the first argument
            // and a 0.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

std::string message_text(Message id, std::initializer_list<std::string_view> args) {
    return message_text_of(id, args.begin(), args.end());
}

void report(Message id, std::initializer_list<std::string_view> args) {
    // Taken from the table, so a caller can't choose it: the id alone decides where the text goes
    // and what it does to the exit status.
    const Severity severity = entry(id).severity;
    if (severity == Severity::status) {
        // One line rewritten in place: never longer than the terminal is wide.
        std::string text = "QXW.EXE: " + message_text(id, args);
        if (unsigned width = terminal_columns()) {
            // Too wide, the first argument (the file's name) gives way from
            // its start, so that what follows it (the page) is still seen.
            unsigned over = columns_of(text) - std::min(columns_of(text), width - 1);
            // The columns to lose, with one kept free at the right edge, where a character could
            // make the terminal wrap. In 80 columns a text of 90 is 11 over, so a name of 30 is
            // cut to 19.
            if (over > 0 && args.size() > 0) {
                std::string name = visible(*args.begin());
                unsigned keep = columns_of(name) > over ? columns_of(name) - over : 0;
                std::string shortened = last_columns(name, keep);
                // The elements of an initializer list are const, so they are copied to exchange
                // the first. The view put there points into shortened, which has to live until the
                // text is built.
                std::vector<std::string_view> shown(args.begin(), args.end());
                shown[0] = shortened;
                text = "QXW.EXE: " + message_text_of(id, shown.data(), shown.data() + shown.size());
            }
            // The final limit, for a message with no argument or one still too wide after its name
            // has been cut to nothing.
            text = first_columns(text, width - 1);
        }
        show_status(for_terminal(text));
        return;
    }
    // Works because Severity is declared from mildest to worst; changing that order would change
    // the exit status.
    worst = std::max(worst, severity);
    end_status();
    std::string line = "QXW.EXE: " + message_text(id, args) + "\n";
    // The hint is fetched as text rather than reported, so it goes out in the same write as its
    // error and report() doesn't call itself.
    if (severity == Severity::usage) line += message_text(Message::try_help) + "\n";
    // On a terminal, no word is broken at its edge.
    if (unsigned width = terminal_columns()) line = wrap_to_columns(line, width);
    // Comes after the wrapping, which needs UTF-8 to find characters and their widths.
    line = for_terminal(line);
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

int messages_exit_status() {
    // A run that reports both an unreadable file and a usage error gives 2, whichever came first.
    // Warnings and notes fall to the default.
    switch (worst) {
        case Severity::usage: return 2;
        case Severity::error: return 1;
        default: return 0;
    }
}

void messages_reset() { worst = Severity::status; }
