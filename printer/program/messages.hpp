// The print program's messages: one table of every message it writes (an
// id, a severity and its English text, translated through the catalogue of
// the user's language), one reporter that writes them to standard error with
// the names in them made visible, and the exit status, which the worst
// message reported decides.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// Worst last. A usage error ends the run with status 2, an error with 1;
// notes and warnings leave it 0. Status texts go to the terminal only.
enum class Severity { status, note, warning, error, usage };

enum class Message {
    // usage
    needs_argument, unknown_option, unknown_override, output_and_destination, record_named_twice,
    no_file, record_refused, unknown_preview_mode, preview_needs_terminal, preview_failed,
    preview_library_missing,
    // why a record is refused (the text of record_refused)
    record_not_regular, record_read_error, record_no_block, record_block_cut_short, override_out_of_range,
    address_malformed, address_without_memory, address_no_record,
    // the texts and the record
    file_unreadable, typeface_missing, undrawn_character, undrawn_characters, waiting_for_writer,
    input_spool_failed, input_cut_short,
    // the PDF
    no_temporary, is_an_input, link_refused, render_failed, wrote_no_destination,
    cannot_create, cannot_write, write_error, cannot_replace,
    // the spooler
    spool_library_missing, no_temporary_for_spooler, spool_timeout_refused, job, first_pass, second_pass,
    not_printed, no_default, spooler_silent, spooler_silent_within, spooler_failed, destination_unknown,
    destination_not_accepting, job_refused, document_not_taken, job_stopped, pdf_unreadable,
    // the preview's status line
    preview_sheet, preview_page, preview_pages, preview_blank, preview_first_pass, preview_second_pass,
    preview_landscape, preview_portrait, preview_booklet, preview_document, preview_go_to, preview_keys,
    preview_zoomed_keys, preview_no_sheet,
    // the terminal
    status_line, turn_stack, help, try_help,
};

// Sets the program's language from the locale (LC_MESSAGES, LANGUAGE) and
// finds its catalogue: beside the program in a build tree, else installed.
void messages_init(const char* argv0);

// The message's text in the user's language with %1, %2 ... replaced by
// `args`, each made visible (control characters as \xNN, never raw).
std::string message_text(Message id, std::initializer_list<std::string_view> args = {});
// A reason another part of the program gave in English (the renderer's), in
// the user's language where the catalogue has it.
std::string translated_reason(const std::string& english);
// A text put together in UTF-8 in the charset of the user's locale (as it
// is when that is UTF-8), as it is written to the terminal or a stream.
std::string for_terminal(const std::string& utf8);
// Writes "QXW.EXE: TEXT" on standard error (the status line cleared first),
// on a terminal in lines of its width; a usage error is followed by the hint
// to --help. Status messages go to the
// terminal's status line instead.
void report(Message id, std::initializer_list<std::string_view> args = {});
// The exit status the worst message reported so far gives: 0, 1 or 2.
int messages_exit_status();
// Forgets the messages reported (for tests).
void messages_reset();

// The English text of a message as the table holds it (the catalogue's msgid).
const char* message_english(Message id);
// How many messages the table holds (ids 0 to this less one).
constexpr int message_count = static_cast<int>(Message::try_help) + 1;

// The columns a UTF-8 text takes on a terminal (a wide character two).
unsigned columns_of(const std::string& text);
// The end of `text` that fits in `width` columns, after "..." where its
// start is left out.
std::string last_columns(const std::string& text, unsigned width);

// A UTF-8 text broken into lines of at most `width` columns (a wide
// character takes two): at a space, or between wide characters (not before
// 、。 and their like, nor after an opening bracket); a word longer than a
// line alone is cut.
std::string wrap_to_columns(const std::string& text, unsigned width);

// A name as it may be shown on a terminal: control characters (C0, DEL,
// the C1 range) and bytes that are not UTF-8 as \xNN; the rest as it is.
std::string visible(std::string_view text);
