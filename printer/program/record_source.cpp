// Where the print program's option record comes from. The block built into
// this program's own file lies in one data object, laid out as the utility
// searches for it: a zero byte, "Version", a separator, the version text, a
// zero byte, "QXW FLAGS", FF FF, then the 422 bytes. The utility finds it
// there (the first "Version" and the first "QXW FLAGS" of the file are these)
// and rewrites the 422 bytes in place; the program reads the object at start
// through a volatile pointer, so the bytes in the file are the ones it uses.
// The tag and the marker are written as single characters and nowhere else as
// a string, so each occurs exactly once in the file.
#include "printer/program/record_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cstdio>

#include "app/form_rules.hpp"
#include "app/option_block_builtin.hpp"
#include "exchange/block_search.hpp"
#include "printer/program/messages.hpp"
#include "printer/program/version.hpp"

#pragma pack(push, 1)
struct EmbeddedRecord {
    char guard_before_tag;  // zero: no byte in front can start a partial match
    char tag[7];
    char separator;
    char version[5];
    char guard_before_marker;
    char marker[9];
    unsigned char lead_in[sizeof ::lead_in];  // FF FF
    OptionBlock block;
};
#pragma pack(pop)

namespace {

constexpr std::size_t settings_file_size = 2532;
constexpr std::size_t settings_current_offset = 2110;
constexpr int utility_memory_descriptor = 3;

}  // namespace

// Not const and not static: the compiler must take it as it lies in the file.
extern EmbeddedRecord qxw_embedded_record;
[[gnu::used]] constinit EmbeddedRecord qxw_embedded_record = {
    0,
    {'V', 'e', 'r', 's', 'i', 'o', 'n'},
    ' ',
    {qxw_version[0], qxw_version[1], qxw_version[2], qxw_version[3], qxw_version[4]},
    0,
    {'Q', 'X', 'W', ' ', 'F', 'L', 'A', 'G', 'S'},
    {::lead_in[0], ::lead_in[1]},
    make_builtin_options(),
};

namespace {

void copy_from_record(std::size_t offset, void* out, std::size_t count) {
    const volatile unsigned char* bytes = reinterpret_cast<const volatile unsigned char*>(&qxw_embedded_record);
    auto* to = static_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < count; ++i) to[i] = bytes[offset + i];
}

// Finds the embedded block in a file of any length, slice by slice, by the
// utility's search: the marker, the lead-in within reach of it, then the 422
// bytes.
bool find_embedded_block(std::FILE* file, const char* path, OptionBlock& out, std::string& error) {
    unsigned char marker[sizeof qxw_embedded_record.marker];
    copy_from_record(offsetof(EmbeddedRecord, marker), marker, sizeof marker);
    BlockSearch search(marker, sizeof marker);
    static unsigned char slice[64 * 1024];
    long start = 0;
    std::size_t got = 0;
    while (search.phase != BlockPhase::settled && (got = std::fread(slice, 1, sizeof slice, file)) > 0) {
        block_search_feed(search, slice, slice + got, start);
        start += static_cast<long>(got);
    }
    if (std::ferror(file)) {
        error = message_text(Message::record_read_error, {path});
        return false;
    }
    if (!search.found) {
        error = message_text(Message::record_no_block, {path});
        return false;
    }
    if (search.length < sizeof search.block) {
        error = message_text(Message::record_block_cut_short, {path});
        return false;
    }
    std::memcpy(&out, search.block, sizeof out);
    return true;
}

// Parses the digits after an override letter; an empty tail means 1.
bool parse_value(const char* digits, unsigned long& value) {
    if (*digits == '\0') {
        value = 1;
        return true;
    }
    value = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (value > 0xFFFFFFul) value = 0xFFFFFFul;  // stays out of every range
    }
    return true;
}

// The override letters and the words they set; each is held to the word's
// form rule.
struct OverrideLetter {
    char letter;
    std::size_t offset;
};

constexpr OverrideLetter override_letters[] = {
    {'B', offsetof(OptionBlock, end_beep_length)},   {'D', offsetof(OptionBlock, date_separator)},
    {'E', offsetof(OptionBlock, paper_size)},        {'H', offsetof(OptionBlock, heading_print)},
    {'I', offsetof(OptionBlock, columns)},           {'J', offsetof(OptionBlock, ank_font)},
    {'K', offsetof(OptionBlock, kinsoku)},           {'N', offsetof(OptionBlock, line_number_print)},
    {'O', offsetof(OptionBlock, odd_even_split)},    {'Q', offsetof(OptionBlock, delimiter_print)},
    {'V', offsetof(OptionBlock, line_number_update)}, {'W', offsetof(OptionBlock, control_code_mode)},
    {'Z', offsetof(OptionBlock, form_feed_mode)},    {'@', offsetof(OptionBlock, continuous_print)},
};

const FormRule* rule_for(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const OverrideLetter& o : override_letters)
        if (o.letter == letter) return form_rule_at(o.offset);
    return nullptr;
}

}  // namespace

OptionBlock embedded_options() {
    OptionBlock block;
    copy_from_record(offsetof(EmbeddedRecord, block), &block, sizeof block);
    return block;
}

bool is_address_argument(const char* arg) { return arg[0] == '/' && arg[1] == '\x1b'; }

bool read_address_record(const char* arg, OptionBlock& out, std::string& error) {
    const char* number = arg + 2;
    const char* digits = *number == '-' ? number + 1 : number;
    bool well_formed = *digits != '\0' && std::strlen(digits) <= 10;
    for (const char* p = digits; well_formed && *p; ++p) well_formed = *p >= '0' && *p <= '9';
    if (!well_formed) {
        error = message_text(Message::address_malformed);
        return false;
    }
    long long value = std::strtoll(number, nullptr, 10);
    auto bits = static_cast<unsigned long long>(value) & 0xFFFFFFFFull;
    off_t linear = static_cast<off_t>((bits >> 16) * 16 + (bits & 0xFFFF));
    struct stat status {};
    if (fstat(utility_memory_descriptor, &status) != 0 ||
        (fcntl(utility_memory_descriptor, F_GETFL) & O_ACCMODE) == O_WRONLY) {
        error = message_text(Message::address_without_memory);
        return false;
    }
    unsigned char bytes[sizeof(OptionBlock)];
    ssize_t got = pread(utility_memory_descriptor, bytes, sizeof bytes, linear);
    if (got != static_cast<ssize_t>(sizeof bytes)) {
        error = message_text(Message::address_no_record, {number});
        if (got < 0) error += std::string(": ") + std::strerror(errno);
        return false;
    }
    std::memcpy(&out, bytes, sizeof out);
    return true;
}

bool read_options_file(const char* path, OptionBlock& out, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool ok = false;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = message_text(Message::record_not_regular, {path});
    } else if (static_cast<std::size_t>(status.st_size) == settings_file_size) {
        ok = std::fseek(file, settings_current_offset, SEEK_SET) == 0 &&
             std::fread(&out, 1, sizeof out, file) == sizeof out;
        if (!ok) error = message_text(Message::record_read_error, {path});
    } else {
        ok = find_embedded_block(file, path, out, error);
    }
    std::fclose(file);
    return ok;
}

bool is_override(const char* arg) {
    if (arg[0] != '/' || arg[1] == '\0' || !rule_for(arg[1])) return false;
    for (const char* p = arg + 2; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

bool apply_override(const char* arg, OptionBlock& options, std::string& error) {
    const FormRule* rule = arg[0] == '/' && arg[1] ? rule_for(arg[1]) : nullptr;
    unsigned long value = 0;
    if (!rule || !parse_value(arg + 2, value)) {
        error = message_text(Message::unknown_override, {arg});
        return false;
    }
    if (value < rule->low || value > rule->high) {
        error = message_text(Message::override_out_of_range,
                             {arg, rule->member, std::to_string(rule->low), std::to_string(rule->high)});
        return false;
    }
    set_record_word(options, rule->offset, static_cast<std::uint16_t>(value));
    return true;
}
