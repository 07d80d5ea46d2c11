// F1: reading the option block out of a QXW.EXE in a directory the user names.
// Owns the version check, the exchange messages, the shared target texts and
// the rule by which a QXW.EXE that is not where the prompt names it is the
// program F6 runs.
#include "exchange/exe_read.hpp"

#include <cstring>

#include "app/option_block.hpp"
#include "console/input_field.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "editor/fields.hpp"
#include "exchange/exe_scan.hpp"
#include "exchange/exe_stream.hpp"
#include "platform/console_io.hpp"
#include "platform/cp932_bytes.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_programs.hpp"

char target_path[64] = "QXW.EXE";
char target_version[16] = "----";
std::int16_t version_mismatch = 0;

namespace {

constexpr const char* read_failed_message =
    "ＱＸ．ＥＸＥの読み込みが出来ません                                      "_sj;
constexpr const char* version_message = "ＱＸ．ＥＸＥのバージョンが1.33以外のバージョンです。                    "_sj;
constexpr const char* read_prompt = "設定を読み込むQXW.EXEのディレクトリを指定してください。"_sj;
static_assert(sjis_length<"ＱＸ．ＥＸＥの読み込みが出来ません                                      "> == 72);
static_assert(sjis_length<"ＱＸ．ＥＸＥのバージョンが1.33以外のバージョンです。                    "> == 72);

constexpr const char* directory_field_line = "ディレクトリ[                    ]"_sj;
constexpr const char* not_found_message = "指定ディレクトリにQXW.EXEが見つかりません。　　　　　　"_sj;
static_assert(sjis_length<"ディレクトリ[                    ]"> == 34);
static_assert(sjis_length<"指定ディレクトリにQXW.EXEが見つかりません。　　　　　　"> == 55);

constexpr unsigned char lowest_version[4] = {'1', '.', '3', '3'};

}  // namespace

void blank_message_rows(int first_row, int last_row) {
    for (int row = first_row; row <= last_row; ++row) fill_chars(0, row, ' ', 37, 70);
}

int ask_directory(const char* prompt) {
    blank_message_rows(21, 22);
    put_text(0, 21, 33, prompt, 0, 0);
    put_text(0, 22, 33, directory_field_line, 0, 0);
    int insert_mode = 1;
    return input_field(13, 22, target_path, 20, 0x4000, 36, &insert_mode, ' ');
}

namespace {

// The last component of a DOS path (after its last drive colon or separator;
// a CP932 trail byte is never a separator) is QXW.EXE, in any case.
bool names_print_program(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; ++p) {
        if (is_cp932_lead(static_cast<unsigned char>(*p)) && p[1]) ++p;
        else if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
    }
    static const char name[] = "QXW.EXE";
    for (unsigned i = 0; i < sizeof name; ++i) {
        char c = last[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != name[i]) return false;
    }
    return true;
}

}  // namespace

bool settle_target_file() {
    if (dos_exists(target_path) == 0) return true;
    if (!names_print_program(target_path)) return false;
    char found[sizeof target_path];
    if (dos_find_program("QXW.EXE", found, sizeof found) != 0) return false;
    std::memcpy(target_path, found, sizeof target_path);
    return true;
}

void show_not_found() {
    blank_message_rows(21, 21);
    put_text(0, 21, 31, not_found_message, 0, 0);
    beep(2);
    dos_console_input();
}

void show_exchange_error(int kind) {
    fill_chars(0, 21, ' ', 37, 70);
    put_text(0, 21, 31, kind == 0 ? read_failed_message : version_message, 0, 0);
    beep(2);
    dos_console_input();
}

namespace {

ExeStream read_stream;
ExeScan read_scan;

// Opens the file for reading and passes over it once: false when it cannot be opened.
bool scan_for_reading(const char* path, ExeScanNeeds needs) {
    if (!exe_open(read_stream, path, dos_read_only)) return false;
    exe_scan(read_stream, read_scan, needs);
    exe_close(read_stream);
    return true;
}

}  // namespace

void settle_version(const ExeScan& scan) {
    if (!scan.version_found) {
        show_exchange_error(1);
        version_mismatch = 1;
        return;
    }
    // A version text cut short by the end of the file leaves the rest zero.
    std::memset(target_version, 0, sizeof target_version);
    std::memcpy(target_version, scan.version, scan.version_length);
    version_mismatch = std::memcmp(target_version, lowest_version, sizeof lowest_version) < 0 ? 1 : 0;
}

bool holds_whole_block(const ExeScan& scan) {
    return scan.block_found && scan.block_length == sizeof(OptionBlock);
}

void check_version(const char* path) {
    if (!scan_for_reading(path, ExeScanNeeds::version)) {
        show_exchange_error(0);
        version_mismatch = 1;
        return;
    }
    settle_version(read_scan);
}

namespace {

// A block cut short by the end of the file is refused whole: the form keeps
// what it showed.
void take_block(const ExeScan& scan) {
    if (!holds_whole_block(scan)) {
        show_exchange_error(1);
        return;
    }
    std::memcpy(&current_options, scan.block, sizeof(OptionBlock));
}

}  // namespace

void read_embedded_block(const char* path) {
    if (!scan_for_reading(path, ExeScanNeeds::version_and_block)) {
        show_exchange_error(0);
        return;
    }
    take_block(read_scan);
}

void read_version_and_block(const char* path) {
    if (!scan_for_reading(path, ExeScanNeeds::version_and_block)) {
        show_exchange_error(0);
        version_mismatch = 1;
        return;
    }
    settle_version(read_scan);
    if (version_mismatch == 0) take_block(read_scan);
}

int read_options_from_exe() {
    int result = 0;
    show_help(34);
    for (;;) {
        std::memset(target_path, 0, sizeof target_path);
        result = ask_directory(read_prompt);
        if (result != 0) {
            // Esc cancels the prompt: nothing typed there names a file.
            std::memset(target_path, 0, sizeof target_path);
            break;
        }
        std::strncat(target_path, "QXW.EXE", sizeof target_path - std::strlen(target_path) - 1);
        if (!settle_target_file()) {
            show_not_found();
            continue;
        }
        // The version check and the block read, from one pass over the file.
        read_version_and_block(target_path);
        if (version_mismatch == 1) {
            std::strcpy(target_version, "----");
            show_exchange_error(1);
            continue;
        }
        break;
    }
    show_help(34);
    return result;
}
