// Printing from the file selector: the Yes/No box, the child run of QXW.EXE
// with the address of current_options and the marked names, the console
// message and key wait after it, and the outcome box.
#include "launcher/launch.hpp"

#include <cstdio>
#include <cstring>

#include "app/option_block.hpp"
#include "console/keyboard.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "console/yes_no.hpp"
#include "launcher/directory.hpp"
#include "launcher/selector.hpp"
#include "platform/dos_programs.hpp"

// Asks for confirmation, runs the print program on the marked files and shows how the run ended.
// launch_print drives it: confirm_launch first, then run_print_program, which fills child_argv and
// option_argument and calls dos_exec, then a redraw and the outcome box. The outcome travels
// through dos_exec_report, read by failure_cause, not through a return value. The names handed
// over are those marked in file_table, so a temporary mark must stay until the child has returned.
char* child_argv[20];
char option_argument[64];

namespace {

// A writable array, because the slots of child_argv are plain char pointers.
char program_name[] = "QXW.EXE";

const char* const box_top = "┏━━━━━━━━━━━━━━┓"_sj;
const char* const box_middle = "┃                            ┃"_sj;
const char* const box_bottom = "┗━━━━━━━━━━━━━━┛"_sj;
static_assert(sjis_length<"┏━━━━━━━━━━━━━━┓"> == 32);
static_assert(sjis_length<"┃                            ┃"> == 32);
static_assert(sjis_length<"┗━━━━━━━━━━━━━━┛"> == 32);

const char* const question = "実行します。よろしいですか。"_sj;
const char* const answer_line = "Yes / No [ ]";
const char* const success_line = "       終了しました。       "_sj;
const char* const failure_line = "    実行に失敗しました。    "_sj;
const char* const press_key_line = "  何かキーを押して下さい。  "_sj;
const char* const after_child = "\n何かキーを押してください。\n"_sj;
static_assert(sjis_length<"       終了しました。       "> == 28);
static_assert(sjis_length<"    実行に失敗しました。    "> == 28);
static_assert(sjis_length<"  何かキーを押して下さい。  "> == 28);

constexpr int box_column = 24;
constexpr int box_row = 10;

// Why a run failed: one line under the box, centred on it.
constexpr int cause_column = 16;
// The box takes rows 10 to 13, so this is row 14; 48 columns from column 16 and 32 from column 24
// share the centre at 40.
constexpr int cause_row = box_row + 4;
constexpr int cause_width = 48;
const char* const cause_not_found = "QXW.EXEがこのディレクトリにもPATHにもありません"_sj;
const char* const cause_not_executable = "QXW.EXEはありますが実行できません"_sj;
const char* const cause_not_started = "QXW.EXEを起動できませんでした"_sj;
// A number between a front and a back text.
struct NumberedCause {
    const char* front;
    const char* back;
};
constexpr NumberedCause cause_tail{"コマンド行が"_sj, "文字で125文字を超えます"_sj};
constexpr NumberedCause cause_exit{"QXW.EXEが終了コード"_sj, "で終わりました"_sj};
constexpr NumberedCause cause_signal{"QXW.EXEがシグナル"_sj, "で止まりました"_sj};
static_assert(sjis_length<"QXW.EXEがこのディレクトリにもPATHにもありません"> <= cause_width);
static_assert(sjis_length<"QXW.EXEはありますが実行できません"> <= cause_width);
// Ten columns are kept for the digits, so that snprintf does not cut the line, perhaps in the
// middle of a double-byte character.
static_assert(sjis_length<"コマンド行が"> + sjis_length<"文字で125文字を超えます"> + 10 <= cause_width);
static_assert(sjis_length<"QXW.EXEが終了コード"> + sjis_length<"で終わりました"> + 10 <= cause_width);
static_assert(sjis_length<"QXW.EXEがシグナル"> + sjis_length<"で止まりました"> + 10 <= cause_width);

void draw_box() {
    put_text(box_column, box_row, 37, box_top, 0, 0);
    put_text(box_column, box_row + 1, 37, box_middle, 0, 0);
    put_text(box_column, box_row + 2, 37, box_middle, 0, 0);
    put_text(box_column, box_row + 3, 37, box_bottom, 0, 0);
}

void blank_box() {
    for (int row = box_row; row < box_row + 4; ++row)
        put_text(box_column, row, 37, "                                ", 0, 0);
}

// The cause of the last run's failure, from the program-running service's
// report, padded with blanks to the line's width; false when the run went well.
bool failure_cause(char (&line)[cause_width + 1]) {
    const ExecReport& report = dos_exec_report;
    const char* text = nullptr;
    const NumberedCause* numbered = nullptr;
    long number = 0;
    switch (report.outcome) {
    case ExecOutcome::ran:
        // The signal is tested first, so a run with both is reported by its signal; with both
        // zero, line is left unwritten.
        if (report.signal != 0) numbered = &cause_signal, number = report.signal;
        else if (report.exit_code != 0) numbered = &cause_exit, number = report.exit_code;
        else return false;
        break;
    case ExecOutcome::not_found: text = cause_not_found; break;
    case ExecOutcome::not_executable: text = cause_not_executable; break;
    case ExecOutcome::tail_too_long: numbered = &cause_tail, number = report.tail_length; break;
    case ExecOutcome::not_started: text = cause_not_started; break;
    }
    int length = numbered ? std::snprintf(line, sizeof line, "%s%ld%s", numbered->front, number, numbered->back)
                          : std::snprintf(line, sizeof line, "%s", text);
    // A failed snprintf gives a negative length, and the line is then all blanks.
    for (int i = length < 0 ? 0 : length; i < cause_width; ++i) line[i] = ' ';
    line[cause_width] = '\0';
    return true;
}

void wait_any_key() {
    // Keys typed before the prompt would otherwise end the wait at once.
    flush_keys();
    while (read_key(0) == key_none) {
    }
}

// The temporary mark stands on the file under the cursor while nothing is marked.
void remove_temporary_mark(std::uint16_t top, std::uint16_t cursor) {
    FileEntry& entry = file_table[top + cursor];
    // A marked_count of zero tells that a mark here is the temporary one; otherwise the marks are
    // the user's and stay. In an empty list no entry is under the cursor.
    if (marked_count == 0 && entry_count != 0 && entry.kind == entry_file) entry.marked = 0;
}

}  // namespace

// Packs the segment into the high half and the offset into the low: 0x1234 and 5 give 0x12340005,
// printed as 305397765. From segment 0x8000 up the signed value is negative.
void format_option_argument(std::uint16_t segment, std::uint16_t offset) {
    std::uint32_t bits = static_cast<std::uint32_t>(segment) << 16 | offset;
    std::int32_t value = static_cast<std::int32_t>(bits);
    std::snprintf(option_argument, sizeof option_argument, "/\x1b%ld", static_cast<long>(value));
}

int confirm_launch(std::uint16_t top, std::uint16_t cursor, std::uint16_t count) {
    draw_box();
    put_text(26, 11, 37, question, 0, 0);
    put_text(34, 12, 37, answer_line, 0, 0);
    // Column 44 is the blank between the brackets, ten columns into answer_line, which starts at
    // 34.
    int answer = ask_yes_no(44, 12, 1);
    blank_box();
    draw_page(top, cursor, count);
    return answer;
}

int run_print_program() {
    // The split keeps the offset below 16: linear 0x12345 becomes segment 0x1234, offset 5.
    format_option_argument(static_cast<std::uint16_t>(current_options_linear >> 4),
                           static_cast<std::uint16_t>(current_options_linear & 15));
    for (char*& slot : child_argv) slot = nullptr;
    child_argv[0] = program_name;
    child_argv[1] = option_argument;
    unsigned n = 2;
    // n stops at 19, so at most 17 names go in and the last slot stays null to end the list. The
    // slots point into file_table itself, which must keep its records until dos_exec returns.
    for (std::uint16_t i = 0; i < entry_count && n + 1 < sizeof child_argv / sizeof child_argv[0]; ++i)
        if (file_table[i].marked != 0) child_argv[n++] = file_table[i].name;

    // A nonzero answer skips the pause that otherwise leaves the child's output on the screen
    // until a key is pressed.
    if (dos_exec(program_name, child_argv) != 0) return 0;
    console_print(after_child);
    wait_any_key();
    return 1;
}

void launch_print(std::uint16_t top, std::uint16_t cursor) {
    if (confirm_launch(top, cursor, entry_count) != 1) {
        remove_temporary_mark(top, cursor);
        draw_page(top, cursor, entry_count);
        return;
    }
    console_print("\x1b[2J");
    console_print("\n");
    run_print_program();
    // Not earlier, since the run picks its names by the marks.
    remove_temporary_mark(top, cursor);

    draw_selector_frame();
    draw_page(top, cursor, entry_count);
    refresh_cwd();
    show_path();
    show_counts();

    char cause[cause_width + 1];
    bool failed = failure_cause(cause);
    draw_box();
    put_text(26, 11, 37, failed ? failure_line : success_line, 0, 0);
    put_text(26, 12, 37, press_key_line, 0, 0);
    if (failed) put_text(cause_column, cause_row, 33, cause, 0, 0);
    wait_any_key();
    blank_box();
    // The cause line lies below the four rows that blank_box covers.
    if (failed) fill_chars(cause_column, cause_row, ' ', 37, cause_width);
    draw_page(top, cursor, entry_count);
}
