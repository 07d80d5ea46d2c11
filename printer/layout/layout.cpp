// Setting a file's characters into lines and pages on the fixed grid,
// cluster by cluster: wrapping at chars_per_line, kinsoku, tabs, control
// codes, form feeds, the line-end mark and line numbers. paginate and typeset_page run the same
// page setter, one without keeping glyphs, so a page typeset from its mark is
// the page the pagination counted.
#include <array>
#include <cstring>

#include "printer/layout/clusters.hpp"
#include "printer/layout/kinsoku.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/typeset.hpp"

namespace {

constexpr char32_t delimiter_mark = 0x2193;
constexpr unsigned max_cells = 500;  // chars_per_line at most, in a checked record
// The most characters a kinsoku break takes down from a full line; where the
// rules would take more, the line breaks where it is full.
constexpr std::uint32_t kinsoku_reach = 8;

struct Rules {
    unsigned chars_per_line;
    unsigned lines_per_column;
    unsigned columns;  // text columns on a logical page: 1 in the booklet
    unsigned tab_width;
    bool start_rule;   // kinsoku: no line starts with a closing character
    bool end_rule;     // kinsoku: no line ends with an opening character
    bool numbers;
    bool number_wraps;  // a continuation line takes the next number
    bool control_as_space;
    bool form_feeds;
    bool delimiter;
};

Rules rules_of(const CheckedOptions& options) {
    const OptionBlock& o = options.record();
    Rules r;
    r.chars_per_line = o.chars_per_line;
    r.lines_per_column = o.lines_per_page;
    r.columns = o.columns == 0 ? 1 : o.columns;
    r.tab_width = o.tab_width;
    r.start_rule = (o.kinsoku & 1) != 0;
    r.end_rule = (o.kinsoku & 2) != 0;
    r.numbers = o.line_number_print == 0;
    r.number_wraps = o.line_number_update == 0;
    r.control_as_space = o.control_code_mode == 1;
    r.form_feeds = o.form_feed_mode == 1;
    r.delimiter = o.delimiter_print == 1;
    return r;
}

// How a line ended.
enum LineEnd : std::uint8_t {
    end_wrap,        // the line was full: the next one continues the source line
    end_newline,     // a line end: the next line is a new source line
    end_form_feed,   // a form feed: a new page, continuing the source line
    end_text,        // the end of the text
};

struct LineResult {
    std::size_t next = 0;     // offset where the next line starts
    std::uint32_t cells = 0;  // cells set on the line (the line-end mark not counted)
    LineEnd end = end_text;
    bool printed = true;        // false: nothing set (a form feed at a line's start, the end of the text)
    bool source_ended = false;  // the source line's end was taken (a line end, or one right after a form feed)
};

// One character's place on the line being set, for stepping back at a
// kinsoku break.
struct Slot {
    std::size_t offset;
    std::uint32_t glyph;  // index of its first glyph
    std::uint32_t cells;  // cells before it
    std::uint32_t extra;  // length of the line's extra before it
    char32_t cp;          // its cluster's base
};

// A cluster read from the text the slow way, after NFC.
struct Cluster {
    std::size_t length = 0;     // bytes it takes
    char32_t cp = 0;            // its base
    std::uint8_t cells = 0;
    bool empty = false;         // only default-ignorable characters: no cell, no glyph
    std::uint8_t extra_count = 0;
    char32_t extra[cluster_capacity];  // the code points after the base
};

class PageSetter {
public:
    PageSetter(const SourceText& text, const CheckedOptions& options)
        : rules_(rules_of(options)),
          tables_(decode_tables()),
          bytes_(text.bytes.data()),
          size_(text.bytes.size()),
          utf8_(text.utf8) {}

    std::size_t text_start() const {
        if (utf8_ && size_ >= 3 && std::memcmp(bytes_, "\xEF\xBB\xBF", 3) == 0) return 3;
        return 0;
    }

    // Sets the page from `mark`: into `page` when given, else only counts.
    // Returns the number of lines set; `next` is where the next page starts,
    // `ended` whether the text ended on this page.
    unsigned set_page(const PageMark& mark, LogicalPage* page, PageMark& next, bool& ended) {
        const unsigned capacity = rules_.lines_per_column * rules_.columns;
        if (page) {
            page->columns.assign(rules_.columns, {});
            for (auto& column : page->columns) column.reserve(rules_.lines_per_column);
        }
        PageMark at = mark;
        unsigned lines = 0;
        ended = false;
        while (lines < capacity) {
            GridLine* line = nullptr;
            if (page) {
                auto& column = page->columns[lines / rules_.lines_per_column];
                column.emplace_back();
                line = &column.back();
                line->glyphs.reserve(rules_.chars_per_line + 1);
            }
            LineResult r = set_line(at.offset, line);
            if (r.printed) {
                if (line && rules_.numbers && (!at.continuation || rules_.number_wraps)) line->number = at.line_number;
                ++lines;
            } else if (page) {
                page->columns[lines / rules_.lines_per_column].pop_back();
            }
            if (r.end == end_text) {
                ended = true;
                break;
            }
            at.offset = r.next;
            if (r.printed || r.source_ended) {
                // A new source line, or (when wrapped lines are numbered) a
                // continuation, takes the next number.
                bool continues = !r.source_ended;
                at.skip_cells = continues ? at.skip_cells + r.cells : 0;
                if (!continues || rules_.number_wraps) ++at.line_number;
                at.continuation = continues;
            }
            // A form feed at a line's start with nothing set goes on as if it
            // were not there (no empty page for it).
            if (r.end == end_form_feed && lines > 0) break;
        }
        next = at;
        if (ended) next.offset = size_;
        return lines;
    }

private:
    // Called for every character: kept inline.
    template <bool utf8>
    [[gnu::always_inline]] DecodedChar decode(std::size_t offset) const {
        return utf8 ? decode_utf8(tables_, bytes_, size_, offset) : decode_cp932(tables_, bytes_, size_, offset);
    }

    // Reads the cluster that starts at `offset` (UTF-8 text), brings it to
    // NFC and leaves it in cluster_.
    [[gnu::noinline]] void read_cluster_at(std::size_t offset) {
        Cluster& k = cluster_;
        DecodedChar next = decode_utf8(tables_, bytes_, size_, offset);
        char32_t cps[cluster_capacity];
        std::size_t count = 0;
        cps[count++] = next.cp;
        ClusterState state = cluster_start(next.info);
        std::size_t at = offset;
        for (;;) {
            at += next.length;
            next = decode_utf8(tables_, bytes_, size_, at);
            if ((next.kind != char_text && next.kind != char_rule) || !continues_cluster(state, next.info)) break;
            if (count < cluster_capacity) cps[count++] = next.cp;
        }
        k.length = at - offset;
        count = compose_cluster(cps, count);
        // Default-ignorable characters before the first that shows (a zero
        // width joiner at the start of a line) are not drawn.
        std::size_t base = 0;
        while (base < count && (char_info(tables_, cps[base]) & info_ignorable)) ++base;
        k.empty = base == count;
        k.extra_count = 0;
        if (!k.empty) {
            k.cp = cps[base];
            k.cells = static_cast<std::uint8_t>(cluster_cells(tables_, cps + base, count - base));
            for (std::size_t i = base + 1; i < count; ++i) k.extra[k.extra_count++] = cps[i];
        }
    }

    // Whether the character at `offset` belongs to the cluster of the glyph
    // set before it, at `previous` (a mark after its letter); if so that
    // whole cluster is in cluster_.
    bool joins_previous(std::size_t previous, std::size_t offset) {
        DecodedChar c = decode_utf8(tables_, bytes_, size_, previous);
        if (c.kind != char_text && c.kind != char_rule) return false;
        read_cluster_at(previous);
        return cluster_.length > offset - previous;
    }

    static void put(GridLine* line, char32_t cp, unsigned cells, GlyphKind kind) {
        if (line)
            line->glyphs.push_back(GridGlyph{cp, static_cast<std::uint8_t>(cells), static_cast<std::uint8_t>(kind)});
    }

    // The glyph of cluster_, its further code points in the line's extra.
    void put_long_cluster(GridLine* line, GlyphKind kind) const {
        if (!line) return;
        const Cluster& k = cluster_;
        GridGlyph g{k.cp, k.cells, static_cast<std::uint8_t>(kind), k.extra_count,
                    static_cast<std::uint16_t>(line->extra.size())};
        line->extra.append(k.extra, k.extra_count);
        line->glyphs.push_back(g);
    }

    // Where a full line breaks, given the character that did not fit: the
    // number of characters kept on the line. At most kinsoku_reach of them
    // go down to the next line.
    std::uint32_t kinsoku_break(std::uint32_t count, char32_t overflow) const {
        if (!rules_.start_rule && !rules_.end_rule) return count;
        std::uint32_t lowest = count > kinsoku_reach ? count - kinsoku_reach : 1;
        for (std::uint32_t keep = count; keep >= lowest; --keep) {
            char32_t next_first = keep == count ? overflow : slots_[keep].cp;
            char32_t last = slots_[keep - 1].cp;
            if (rules_.start_rule && forbidden_at_line_start(next_first)) continue;
            if (rules_.end_rule && forbidden_at_line_end(last)) continue;
            if (inseparable_pair(last, next_first)) continue;  // either rule keeps a pair together
            return keep;
        }
        return count;  // nowhere to break by the rules: break where the line is full
    }

    LineResult set_line(std::size_t offset, GridLine* line) {
        return utf8_ ? set_line_in<true>(offset, line) : set_line_in<false>(offset, line);
    }

    // One line from `offset`, decoding as the file's encoding.
    template <bool utf8>
    LineResult set_line_in(std::size_t offset, GridLine* line) {
        const unsigned width = rules_.chars_per_line;
        LineResult r;
        std::uint32_t cells = 0, count = 0;
        DecodedChar c = decode<utf8>(offset);  // the character at `offset`
        for (;;) {
            if (c.kind == char_end) {
                r.end = end_text;
                r.next = size_;
                r.printed = count > 0;
                break;
            }
            if (c.kind == char_newline) {
                r.end = end_newline;
                r.next = offset + c.length;
                r.source_ended = true;
                if (rules_.delimiter) put(line, delimiter_mark, 1, glyph_delimiter);
                break;
            }
            if (c.kind == char_form_feed) {
                if (!rules_.form_feeds) {
                    offset += c.length;
                    c = decode<utf8>(offset);
                    continue;
                }
                // A line end right after the form feed goes with it, so that
                // the next page does not start with an empty line.
                r.end = end_form_feed;
                r.next = offset + c.length;
                r.printed = count > 0;
                DecodedChar after = decode<utf8>(r.next);
                if (after.kind == char_newline) {
                    r.next += after.length;
                    r.source_ended = true;
                }
                break;
            }
            // Something to set: how many cells, and does it fit? In UTF-8
            // text most characters are clusters of their own; one that may
            // continue a cluster (a mark, a joiner, a jamo, a regional
            // indicator), may begin one that the next continues, or is
            // default ignorable takes the slow path: it joins the glyph set
            // before it (which is then set again with it), or starts a
            // cluster of its own.
            std::size_t length = c.length;
            bool long_cluster = false;
            if (utf8 && (c.info & (info_joins | info_ignorable)) != 0 &&
                (c.kind == char_text || c.kind == char_rule)) {
                if (count > 0 && count <= slots_.size() && joins_previous(slots_[count - 1].offset, offset)) {
                    const Slot& s = slots_[--count];
                    cells = s.cells;
                    offset = s.offset;
                    if (line) {
                        line->glyphs.resize(s.glyph);
                        line->extra.resize(s.extra);
                    }
                } else {
                    read_cluster_at(offset);
                    if (cluster_.empty) {  // nothing to draw, no cell: it stays on this line
                        offset += cluster_.length;
                        c = decode<utf8>(offset);
                        continue;
                    }
                }
                long_cluster = true;
                length = cluster_.length;
                c.cp = cluster_.cp;
                c.cells = cluster_.cells;
                c.kind = c.cp >= 0x2500 && c.cp <= 0x257F ? char_rule : char_text;
            }
            unsigned need;
            if (c.kind == char_tab) {
                unsigned stop = (cells / rules_.tab_width + 1) * rules_.tab_width;
                need = (stop < width ? stop : width) - cells;
            } else if (c.kind == char_control) {
                need = rules_.control_as_space ? 1 : 2;
            } else {
                need = c.cells;
            }
            if (cells + need > width || need == 0) {
                // Blanks that do not fit, with nothing after them before the
                // line's end, show nothing: the line ends here, as at its end,
                // rather than making an empty line of them.
                if (bytes_[offset] == ' ' || bytes_[offset] == '\t') {
                    std::size_t after = offset;
                    while (after < size_ && (bytes_[after] == ' ' || bytes_[after] == '\t' ||
                                             (bytes_[after] == '\f' && !rules_.form_feeds)))
                        ++after;
                    DecodedChar end = decode<utf8>(after);
                    if (end.kind == char_newline || end.kind == char_form_feed || end.kind == char_end) {
                        offset = after;
                        c = end;
                        continue;
                    }
                }
                std::uint32_t keep = kinsoku_break(count, c.cp);
                if (keep < count) {
                    cells = slots_[keep].cells;
                    offset = slots_[keep].offset;
                    if (line) {
                        line->glyphs.resize(slots_[keep].glyph);
                        line->extra.resize(slots_[keep].extra);
                    }
                    count = keep;
                }
                r.end = end_wrap;
                r.next = offset;
                break;
            }
            if (count < slots_.size())
                slots_[count] = Slot{offset, line ? static_cast<std::uint32_t>(line->glyphs.size()) : 0, cells,
                                     line ? static_cast<std::uint32_t>(line->extra.size()) : 0, c.cp};
            ++count;
            switch (c.kind) {
            case char_tab:
                for (unsigned i = 0; i < need; ++i) put(line, U' ', 1, glyph_text);
                break;
            case char_control:
                if (rules_.control_as_space) {
                    put(line, U' ', 1, glyph_text);
                } else {
                    put(line, U'^', 1, glyph_control);
                    put(line, control_letter(c.cp), 1, glyph_control);
                }
                break;
            case char_substitute: put(line, c.cp, need, glyph_substitute); break;
            default:
                if (long_cluster) put_long_cluster(line, c.kind == char_rule ? glyph_rule : glyph_text);
                else put(line, c.cp, need, c.kind == char_rule ? glyph_rule : glyph_text);
                break;
            }
            cells += need;
            offset += length;
            c = decode<utf8>(offset);
        }
        r.cells = cells;
        return r;
    }

    Rules rules_;
    const DecodeTables tables_;
    const unsigned char* bytes_;
    std::size_t size_;
    bool utf8_;
    std::array<Slot, max_cells + 1> slots_{};
    Cluster cluster_;
};

}  // namespace

void paginate(const SourceText& text, const CheckedOptions& options, std::vector<PageMark>& marks) {
    marks.clear();
    PageSetter setter(text, options);
    PageMark at;
    at.offset = setter.text_start();
    at.line_number = 1;
    for (;;) {
        PageMark next;
        bool ended = false;
        unsigned lines = setter.set_page(at, nullptr, next, ended);
        // A page with nothing on it (form feeds and line ends after a full
        // page) is no page, unless the whole file is empty.
        if (lines > 0 || marks.empty()) marks.push_back(at);
        if (ended) break;
        at = next;
        text.bytes.passed(at.offset);  // a mapped file may drop what lies behind
    }
}

void typeset_page(const SourceText& text, const CheckedOptions& options, const PageMark& mark, LogicalPage& page,
                  PageMark& next) {
    PageSetter setter(text, options);
    bool ended = false;
    setter.set_page(mark, &page, next, ended);
    for (auto& heading : page.headings) heading.clear();
    page.page_number = 0;
    page.source = &text;
}

void typeset_page(const SourceText& text, const CheckedOptions& options, const PageMark& mark, LogicalPage& page) {
    PageMark next;
    typeset_page(text, options, mark, page, next);
}
