// Expanding the heading and footing texts of a page: the CP932 text of each
// HeadingLine with its placeholders filled in.
#include <cstdio>
#include <cstring>

#include "printer/layout/clusters.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/typeset.hpp"

namespace {

// Fills the eight heading strings of a LogicalPage from the record's CP932 heading texts,
// replacing two-byte % codes by the file's name, the page number, or a date or time.
// expand_headings scans each text from left to right, and its helpers add to the end of one UTF-32
// string. The file's name takes a path of its own, since it is UTF-8 and is handled in whole
// clusters. typeset_page clears the headings and zeroes the page number, so for a given page this
// has to run after it.
void append_ascii(std::u32string& out, const char* text) {
    for (; *text; ++text) out += static_cast<char32_t>(static_cast<unsigned char>(*text));
}

// A decoded character as a heading shows it: a tab as a space, a control
// byte as the text shows one (^[, or a space with control_code_mode 1),
// other codes that are not text as the substitute mark.
void append_shown(std::u32string& out, const DecodedChar& c, bool control_as_space) {
    if (c.kind == char_tab || (c.kind == char_control && control_as_space)) {
        out += U' ';
    } else if (c.kind == char_control) {
        out += U'^';
        out += control_letter(c.cp);
    } else {
        out += c.kind == char_text || c.kind == char_rule || c.kind == char_substitute ? c.cp : substitute_mark;
    }
}

// A UTF-8 text (the file's name) cluster by cluster, as the layout sets the
// text: composed to NFC, default-ignorable characters left out.
void append_utf8_text(std::u32string& out, const std::string& text, bool control_as_space) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const DecodeTables& tables = decode_tables();
    for (std::size_t i = 0; i < text.size();) {
        DecodedChar c = decode_utf8_at(bytes, text.size(), i);
        // At least one byte is stepped over even for a zero length, or the loop would never end.
        i += c.length ? c.length : 1;
        if (c.kind != char_text && c.kind != char_rule) {
            append_shown(out, c, control_as_space);
            continue;
        }
        char32_t cps[cluster_capacity];
        std::size_t count = 0;
        cps[count++] = c.cp;
        ClusterState state = cluster_start(char_info(tables, c.cp));
        while (i < text.size()) {
            DecodedChar next = decode_utf8_at(bytes, text.size(), i);
            // On a break i still points at the character that did not join, so the outer loop
            // decodes it again as the start of the next cluster.
            if ((next.kind != char_text && next.kind != char_rule) ||
                !continues_cluster(state, char_info(tables, next.cp)))
                break;
            // Code points beyond the capacity are dropped, but i still moves past them, so they do
            // not begin a cluster of their own.
            if (count < cluster_capacity) cps[count++] = next.cp;
            i += next.length;
        }
        count = compose_cluster(cps, count);
        std::size_t base = 0;
        while (base < count && (char_info(tables, cps[base]) & info_ignorable)) ++base;
        // When every code point was ignorable, base equals count and nothing is appended.
        out.append(cps + base, count - base);
    }
}

void append_date(std::u32string& out, std::time_t when, char separator) {
    std::tm t{};
    char text[32];
    // When the time cannot be converted nothing is appended, so the placeholder simply vanishes.
    if (!localtime_r(&when, &t)) return;
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 with '/' give 2024/03/05.
    std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", t.tm_year + 1900, separator, t.tm_mon + 1, separator, t.tm_mday);
    append_ascii(out, text);
}

void append_time(std::u32string& out, std::time_t when) {
    std::tm t{};
    char text[16];
    if (!localtime_r(&when, &t)) return;
    std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
    append_ascii(out, text);
}

}  // namespace

void expand_headings(const CheckedOptions& checked, const SourceText& text, std::uint32_t page_number,
                     std::time_t now, LogicalPage& page) {
    const OptionBlock& options = checked.record();
    const char separator = options.date_separator == 1 ? '-' : '/';
    const bool control_as_space = options.control_code_mode == 1;
    page.page_number = page_number;
    page.source = &text;
    for (int i = 0; i < 8; ++i) {
        std::u32string& out = page.headings[i];
        // Cleared before the test below, so a reused page keeps no old text in a heading that is
        // switched off.
        out.clear();
        const HeadingLine& heading = options.headings[i];
        if (options.heading_print == 1 || heading.position == 0) continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(heading.text);
        // A text that fills its whole field has no terminating zero, so the search is bounded by
        // the field's size.
        const void* nul = std::memchr(bytes, 0, sizeof heading.text);
        std::size_t size = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes)
                               : sizeof heading.text;
        for (std::size_t at = 0; at < size;) {
            // A % as the last byte has no code after it and is shown as an ordinary character.
            if (bytes[at] == '%' && at + 1 < size) {
                char code = static_cast<char>(bytes[at + 1]);
                bool known = true;
                switch (code) {
                case 'N': append_utf8_text(out, text.name, control_as_space); break;
                case 'P': append_ascii(out, std::to_string(page_number).c_str()); break;
                case 'D': append_date(out, now, separator); break;
                case 'd': append_time(out, now); break;
                case 'F': append_date(out, text.mtime, separator); break;
                case 'f': append_time(out, text.mtime); break;
                case '%': out += U'%'; break;
                // For an unknown code only the % is taken below, and the next byte is then read as
                // ordinary text: "%x" shows as it stands, while "%%N" gives "%N".
                default: known = false; break;
                }
                if (known) {
                    at += 2;
                    continue;
                }
            }
            DecodedChar c = decode_cp932_at(bytes, size, at);
            append_shown(out, c, control_as_space);
            at += c.length ? c.length : 1;
        }
    }
}
