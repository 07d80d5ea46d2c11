// Host names in the DOS view. A host name is read as UTF-8 and put into CP932;
// where that form fits 8.3 (upper case, as DOS holds names) it is the name DOS
// sees, shown as it is. Any other
// name gets an alias made as long-name file systems make them: upper case,
// blanks and inner dots dropped, characters DOS refuses replaced by '_' (or
// dropped, when they are control characters or have no CP932 form), the base
// cut to 6 bytes and the extension to 3 (never through a double-byte
// character), then "~" and the lowest number no other entry is listed under.
// Aliases are handed out in host byte order of the names, so a directory gives
// the same aliases whatever order the host reads it in.
#include "platform/host/files/dos_names.hpp"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "platform/cp932_lookup.hpp"

namespace {

constexpr char32_t no_character = 0xFFFFFFFF;

// One code point of UTF-8 at text[i] (i moves past it); no_character for a
// byte that does not start a well-formed sequence (i moves one byte).
char32_t next_code_point(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    int length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (first > 0xF4) length = 0;
    if (length == 0 || i + length > text.size()) {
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

void append_code(int code, std::string* out) {
    if (code >= 0x100) out->push_back(static_cast<char>(code >> 8));
    out->push_back(static_cast<char>(code & 0xFF));
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool refused_by_dos(char32_t c) { return c < 0x80 && std::strchr("\"*+,/:;<=>?[\\]|", static_cast<int>(c)); }

char32_t upper(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0x0430 && c <= 0x044F)) return c - 0x20;
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 0x20;
    if (c == 0x03C2) return 0x03A3;
    if (c == 0x0451) return 0x0401;
    return c;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The CP932 bytes of one alias character, or "" when it is dropped.
std::string alias_character(char32_t c) {
    if (c == no_character || is_control(c) || c == ' ' || c == '.') return "";
    if (refused_by_dos(c)) return "_";
    std::string out;
    int code = cp932_code_of(upper(c));
    if (code >= 0) append_code(code, &out);
    return out;
}

// Whole characters of `text` that fit in `limit` bytes.
std::string cut(const std::string& text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t width = is_cp932_lead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
        if (at + width > limit) break;
        at += width;
    }
    return text.substr(0, at);
}

// The base (cut to 6 bytes) and extension (cut to 3) an alias is made from.
struct AliasBasis {
    std::string base;
    std::string extension;
    bool operator<(const AliasBasis& other) const {
        return base != other.base ? base < other.base : extension < other.extension;
    }
};

AliasBasis alias_basis(const std::string& host_name) {
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < host_name.size();) characters.push_back(next_code_point(host_name, i));
    std::size_t start = 0;
    while (start < characters.size() && characters[start] == '.') ++start;  // leading dots
    std::size_t dot = characters.size();
    for (std::size_t i = characters.size(); i > start; --i)
        if (characters[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    AliasBasis basis;
    for (std::size_t i = start; i < dot; ++i) basis.base += alias_character(characters[i]);
    for (std::size_t i = dot + 1; i < characters.size(); ++i) basis.extension += alias_character(characters[i]);
    basis.base = cut(basis.base, 6);
    basis.extension = cut(basis.extension, 3);
    return basis;
}

std::string alias_of(const AliasBasis& basis, unsigned number) {
    std::string tail(1, '~');
    tail += std::to_string(number);
    std::string alias = cut(basis.base, 8 - tail.size());
    alias += tail;
    if (!basis.extension.empty()) {
        alias += '.';
        alias += basis.extension;
    }
    return alias;
}

bool equal_folded(const std::string& a, const std::string& b) { return compare_folded(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool cp932_form(const std::string& host_name, std::string* cp932) {
    cp932->clear();
    bool whole = true;
    for (std::size_t i = 0; i < host_name.size();) {
        auto byte = static_cast<unsigned char>(host_name[i]);
        if (byte < 0x80) {  // ASCII is itself
            cp932->push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        char32_t c = next_code_point(host_name, i);
        int code = c == no_character || is_control(c) ? -1 : cp932_code_of(c);
        if (code < 0) whole = false;
        else append_code(code, cp932);
    }
    return whole;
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
        if (std::strchr("\"*+,/:;<=>?[\\]|", c)) return false;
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

std::vector<std::string> listed_names(const std::vector<std::string>& host_names) {
    std::vector<std::string> listed(host_names.size());
    std::vector<std::size_t> in_byte_order(host_names.size());
    for (std::size_t i = 0; i < in_byte_order.size(); ++i) in_byte_order[i] = i;
    std::sort(in_byte_order.begin(), in_byte_order.end(),
              [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });
    // Names whose CP932 form fits 8.3 are themselves; where several share one
    // form (FULLWIDTH HYPHEN-MINUS and MINUS SIGN are both 0x817C), the first
    // in host byte order keeps it and the others get aliases.
    std::set<std::string> taken;
    std::vector<std::size_t> need_alias;  // in host byte order
    for (std::size_t i : in_byte_order) {
        std::string cp932;
        if (cp932_form(host_names[i], &cp932) && fits_8_3(cp932) && taken.insert(folded(cp932)).second)
            listed[i] = std::move(cp932);
        else
            need_alias.push_back(i);
    }
    std::map<AliasBasis, unsigned> next_number;  // where the search for a free number goes on
    for (std::size_t i : need_alias) {
        AliasBasis basis = alias_basis(host_names[i]);
        unsigned& number = next_number.try_emplace(basis, 1u).first->second;
        std::string alias;
        do alias = alias_of(basis, number++);
        while (!taken.insert(folded(alias)).second);
        listed[i] = std::move(alias);
    }
    return listed;
}

bool read_named_entries(const std::string& directory, std::vector<NamedEntry>* entries) {
    entries->clear();
    DIR* listing = opendir(directory.c_str());
    if (!listing) return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    std::vector<std::string> listed = listed_names(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        NamedEntry named{names[i], listed[i], "", false};
        named.has_long_form = cp932_form(names[i], &named.long_form);
        entries->push_back(std::move(named));
    }
    return true;
}

bool host_name_among(const std::vector<NamedEntry>& entries, const std::string& dos_name, std::string* host_name) {
    // Listed names first, then whole CP932 forms; exact matches before folded ones.
    for (int pass = 0; pass < 4; ++pass) {
        for (const NamedEntry& entry : entries) {
            if (pass % 2 == 1 && !entry.has_long_form) continue;
            const std::string& name = pass % 2 == 0 ? entry.listed : entry.long_form;
            if (pass < 2 ? name == dos_name : equal_folded(name, dos_name)) {
                *host_name = entry.host;
                return true;
            }
        }
    }
    return false;
}

bool host_name_for(const std::string& directory, const std::string& dos_name, std::string* host_name) {
    std::vector<NamedEntry> entries;
    return read_named_entries(directory, &entries) && host_name_among(entries, dos_name, host_name);
}

std::string dos_component(const std::string& directory, const std::string& host_name) {
    std::string cp932;
    bool ascii = true;
    for (char c : host_name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    bool whole = cp932_form(host_name, &cp932);
    for (std::size_t i = 0; whole && i < cp932.size(); ++i) {
        if (is_cp932_lead(static_cast<unsigned char>(cp932[i]))) ++i;
        else if (cp932[i] == '\\') whole = false;
    }
    // ASCII is itself in CP932, so only a name with other characters can
    // share its form with another name (WAVE DASH and FULLWIDTH TILDE are
    // both 0x8160); the whole form is shown where it leads back here. The
    // directory is read at most once for both questions.
    if (whole && ascii) return cp932;
    std::vector<NamedEntry> entries;
    if (!read_named_entries(directory, &entries)) return whole ? cp932 : "";
    std::string found;
    if (whole && (!host_name_among(entries, cp932, &found) || found == host_name)) return cp932;
    for (const NamedEntry& entry : entries)
        if (entry.host == host_name) return entry.listed;
    return "";
}
