// Host names in the DOS view. A host name is read as UTF-8, composed where it
// was written decomposed (composed_name.hpp), and put into CP932;
// where that form, upper-cased as DOS holds names, fits 8.3 it is the name DOS
// sees. Any other name gets an alias made as long-name file systems make them:
// upper case, blanks and inner dots dropped, characters DOS refuses replaced
// by '_' (or dropped, when they are control characters or have no CP932
// form), the base cut to 6 bytes and the extension to 3 (never through a
// double-byte character), then "~" and a number (listed_names.cpp hands the
// numbers out).
#include "platform/host/files/dos_names.hpp"

#include <cstring>

#include "platform/cp932_lookup.hpp"
#include "platform/host/files/composed_name.hpp"

namespace {

constexpr char32_t no_character = 0xFFFFFFFF;

// One code point of UTF-8 at text[i] (i moves past it); no_character for a
// byte that does not start a well-formed sequence (i moves one byte).
char32_t next_code_point(const char* text, std::size_t size, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    int length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (first > 0xF4) length = 0;
    if (length == 0 || i + length > size) {
        ++i;
        return no_character;
    }
    char32_t c = first & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return no_character;
        }
        c = c << 6 | (next & 0x3F);
    }
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return no_character;
    }
    i += length;
    return c;
}

// The CP932 code of one character of a host name, or -1 where it has none.
int code_of(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);  // ASCII is itself
    return c == no_character || (c >= 0x7F && c <= 0x9F) ? -1 : cp932_code_of(c);
}

// A character without a CP932 form that composing its name may change (see
// composed_name.hpp).
bool may_compose(char32_t c) { return c >= 0x300 && c != no_character; }

// `convert(name, &composable)` on the host name and, where it met a character
// that may compose and the composed name differs, once more on that: every
// conversion of a host name goes through here.
template <class Convert>
auto as_composed(const char* host_name, Convert convert) {
    bool composable = false;
    auto result = convert(host_name, &composable);
    if (composable) {
        std::string composed;
        if (composed_name(host_name, &composed)) result = convert(composed.c_str(), &composable);
    }
    return result;
}

// Appends a code's bytes to out[0..limit); false when they do not fit.
bool put_code(int code, char* out, std::size_t& at, std::size_t limit) {
    std::size_t width = code >= 0x100 ? 2 : 1;
    if (at + width > limit) return false;
    if (width == 2) out[at++] = static_cast<char>(code >> 8);
    out[at++] = static_cast<char>(code & 0xFF);
    return true;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The ASCII characters DOS refuses in a name: "*+,/:;<=>?[\]|
constexpr bool refused_ascii(unsigned char c) {
    for (char r : "\"*+,/:;<=>?[\\]|")
        if (r != '\0' && c == static_cast<unsigned char>(r)) return true;
    return false;
}
struct RefusedTable {
    bool refused[128];
    constexpr RefusedTable() : refused() {
        for (unsigned c = 0; c < 128; ++c) refused[c] = refused_ascii(static_cast<unsigned char>(c));
    }
};
constexpr RefusedTable refused_table;

bool refused_by_dos(char32_t c) { return c < 0x80 && refused_table.refused[c]; }

char32_t upper(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0x0430 && c <= 0x044F)) return c - 0x20;
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 0x20;
    if (c == 0x03C2) return 0x03A3;
    if (c == 0x0451) return 0x0401;
    return c;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The CP932 code of one alias character, or -1 when it is dropped
// (`composable` set when it may compose).
int alias_code(char32_t c, bool* composable) {
    if (c == no_character || is_control(c) || c == ' ' || c == '.') return -1;
    if (refused_by_dos(c)) return '_';
    int code = cp932_code_of(upper(c));
    if (code < 0 && may_compose(c)) *composable = true;
    return code;
}

// The alias characters of name[from, to) into out[0..limit), up to the
// first that does not fit whole (the rest is cut: no character after it can
// compose with one before it).
void put_alias_part(const char* name, std::size_t from, std::size_t to, char* out, std::size_t limit,
                    bool* composable) {
    std::size_t at = 0;
    for (std::size_t i = from; i < to;) {
        auto byte = static_cast<unsigned char>(name[i]);
        int code = byte < 0x80 ? (++i, alias_code(byte, composable))
                               : alias_code(next_code_point(name, to, i), composable);
        if (code >= 0 && !put_code(code, out, at, limit)) return;
    }
}

bool cp932_form_of(const char* name, std::string* cp932, bool* composable) {
    cp932->clear();
    bool whole = true;
    for (std::size_t i = 0, size = std::strlen(name); i < size;) {
        char32_t c = next_code_point(name, size, i);
        int code = code_of(c);
        if (code < 0) {
            whole = false;
            if (may_compose(c)) *composable = true;
        } else {
            if (code >= 0x100) cp932->push_back(static_cast<char>(code >> 8));
            cp932->push_back(static_cast<char>(code & 0xFF));
        }
    }
    return whole;
}

bool short_form_of(const char* name, char out[12], bool* composable) {
    // Nothing longer than 12 bytes in CP932 fits, so the conversion stops
    // there; and ASCII is itself, so more than 12 ASCII bytes, or a blank or
    // control byte, settle it at once, composed or not (an ASCII character
    // composed with a mark becomes one of two bytes, or one without a form).
    std::size_t size = 0, ascii = 0;
    for (; name[size] != '\0'; ++size) {
        auto byte = static_cast<unsigned char>(name[size]);
        if (byte < 0x80 && (++ascii > 12 || byte <= 0x20)) return false;
    }
    char form[13] = {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < size;) {
        char32_t c = next_code_point(name, size, i);
        int code = code_of(upper(c));
        if (code < 0 && may_compose(c)) *composable = true;
        if (code < 0 || !put_code(code, form, at, 12)) return false;
    }
    if (!fits_8_3(std::string(form, at))) return false;
    std::memcpy(out, form, 12);
    return true;
}

AliasBasis alias_basis_of(const char* name, bool* composable) {
    // Leading dots go; the last dot after them starts the extension. A '.'
    // byte is never part of a longer UTF-8 sequence.
    std::size_t size = std::strlen(name), start = 0;
    while (start < size && name[start] == '.') ++start;
    std::size_t dot = size;
    for (std::size_t i = size; i > start; --i)
        if (name[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    AliasBasis basis{};
    put_alias_part(name, start, dot, basis.base, sizeof basis.base, composable);
    if (dot < size) put_alias_part(name, dot + 1, size, basis.extension, sizeof basis.extension, composable);
    return basis;
}

}  // namespace

bool cp932_form(const std::string& host_name, std::string* cp932) {
    return as_composed(host_name.c_str(), [&](const char* name, bool* composable) {
        return cp932_form_of(name, cp932, composable);
    });
}

bool short_form(const char* host_name, char out[12]) {
    return as_composed(host_name, [&](const char* name, bool* composable) {
        return short_form_of(name, out, composable);
    });
}

AliasBasis alias_basis(const char* host_name) { return as_composed(host_name, alias_basis_of); }

void alias_of(const AliasBasis& basis, unsigned number, char out[12]) {
    // "~" and the number's digits.
    char tail[12];
    int tail_length = 0;
    char digits[10];
    int digit_count = 0;
    for (unsigned n = number < max_alias_number ? number : max_alias_number; digit_count == 0 || n > 0; n /= 10)
        digits[digit_count++] = static_cast<char>('0' + n % 10);
    tail[tail_length++] = '~';
    while (digit_count > 0) tail[tail_length++] = digits[--digit_count];
    std::size_t room = 8 - static_cast<std::size_t>(tail_length);
    // The base cut to the room left, never through a double-byte character.
    std::size_t base = 0;
    while (base < sizeof basis.base && basis.base[base] != '\0') {
        std::size_t width = is_cp932_lead(static_cast<unsigned char>(basis.base[base])) ? 2 : 1;
        if (base + width > room) break;
        base += width;
    }
    std::memset(out, 0, 12);
    std::memcpy(out, basis.base, base);
    std::memcpy(out + base, tail, static_cast<std::size_t>(tail_length));
    std::size_t at = base + static_cast<std::size_t>(tail_length);
    std::size_t extension = strnlen(basis.extension, sizeof basis.extension);
    if (extension > 0) {
        out[at++] = '.';
        std::memcpy(out + at, basis.extension, extension);
    }
}

bool fits_8_3(const std::string& name) {
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (is_cp932_lead(c)) {
            if (i + 1 >= name.size()) return false;
            if (!is_cp932_trail(static_cast<unsigned char>(name[i + 1]))) return false;
            ++i;
            continue;
        }
        if (c <= 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c > 0xFC) return false;
        if (c >= 'a' && c <= 'z') return false;  // DOS holds names in upper case
        if (refused_by_dos(c)) return false;
        if (c != '.') continue;
        if (dot != std::string::npos) return false;
        dot = i;
    }
    if (dot == std::string::npos) return !name.empty() && name.size() <= 8;
    std::size_t extension = name.size() - dot - 1;
    return dot >= 1 && dot <= 8 && extension >= 1 && extension <= 3;
}

int compare_folded(const char* a, const char* b) {
    bool in_double = false;  // the byte before was a lead byte
    for (;; ++a, ++b) {
        char x = in_double ? *a : fold(*a);
        char y = in_double ? *b : fold(*b);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        if (x == '\0') return 0;
        in_double = !in_double && is_cp932_lead(static_cast<unsigned char>(x));
    }
}

std::string folded(const std::string& cp932) {
    std::string out = cp932;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (is_cp932_lead(static_cast<unsigned char>(out[i]))) ++i;
        else out[i] = fold(out[i]);
    }
    return out;
}

