// The screen in the terminal: each cell pair of a double-byte glyph over two
// columns, colour n on the default background, a reversed cell as colour n
// behind dark text, blink and underline as curses attributes; the cursor's
// place, visibility and shape (DECSCUSR through terminfo Ss/Se); the bells.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/render.hpp"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/host/catalogue.hpp"
#include "platform/host/terminal/charsets.hpp"
#include "platform/host/terminal/glyphs.hpp"
#include "platform/host/terminal/terminfo_text.hpp"
#include "platform/host/utility_texts.hpp"

namespace {

struct RenderState {
    bool colours = false;
    bool utf8 = true;
    bool showing_notice = false;
    int notice_lines = 0, notice_columns = 0;  // the terminal's size it was drawn for
    int cursor_style = -1;     // the DECSCUSR style last sent, -1 none
    int cursor_visibility = -1;
    const char* set_style = nullptr;    // terminfo Ss
    const char* reset_style = nullptr;  // terminfo Se
    // The cells curses was last given, so that only changed ones go to it.
    Cell drawn[screen_rows][screen_columns];
    bool drawn_valid = false;
};

RenderState& state() {
    static RenderState s;
    return s;
}

int width_of(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

// True when the locale's encoding can write the character.
bool representable(char32_t c) {
    return c < 0x80 || state().utf8 || locale_writes(c);
}

void write_terminal(const char* p, std::size_t left) {
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Terminal output outside curses' own buffer (cursor-shape strings), sent
// after curses has flushed its own.
void send_now(const char* text) {
    std::string bytes = terminfo_bytes(text);
    write_terminal(bytes.data(), bytes.size());
}

// A box piece in one column: the line-drawing set curses knows (its own ASCII
// stand-ins where the terminal has none), or plain ASCII.
void line_piece(char32_t glyph, attr_t attributes, short pair, bool ascii, cchar_t* out) {
    const cchar_t* line = WACS_HLINE;
    wchar_t text[CCHARW_MAX + 1] = {L'-'};
    switch (glyph) {
    case 0x250C: case 0x250F: line = WACS_ULCORNER; text[0] = L'+'; break;
    case 0x2510: case 0x2513: line = WACS_URCORNER; text[0] = L'+'; break;
    case 0x2514: case 0x2517: line = WACS_LLCORNER; text[0] = L'+'; break;
    case 0x2518: case 0x251B: line = WACS_LRCORNER; text[0] = L'+'; break;
    case 0x2502: case 0x2503: line = WACS_VLINE; text[0] = L'|'; break;
    default: break;
    }
    attr_t a = 0;
    short p = 0;
    if (!ascii) {
        getcchar(line, text, &a, &p, nullptr);
        a &= A_ALTCHARSET;
    }
    setcchar(out, text, attributes | a, pair, nullptr);
}

// The cell curses draws for a glyph; `one_column`: the glyph must take one
// terminal column (a single cell), as a wide box character would not.
void make_cell(cchar_t* out, char32_t glyph, attr_t attributes, short pair, bool one_column) {
    bool writable = representable(glyph);
    OneColumn form = one_column ? one_column_form(glyph, writable, state().utf8, width_of)
                     : writable ? OneColumn::itself
                     : is_box_piece(glyph) ? OneColumn::line_set : OneColumn::question_mark;
    if (form == OneColumn::line_set && !charsets_line_drawing_usable()) form = OneColumn::ascii;
    if (form == OneColumn::line_set || form == OneColumn::ascii) {
        line_piece(glyph, attributes, pair, form == OneColumn::ascii, out);
        return;
    }
    if (form == OneColumn::question_mark) glyph = '?';
    wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    setcchar(out, text, attributes, pair, nullptr);
}

void cell_style(const Cell& cell, attr_t* attributes, short* pair) {
    *attributes = A_NORMAL;
    *pair = 0;
    int colour = cell.colour & 7;
    if (state().colours) *pair = static_cast<short>(cell.reverse ? 9 + colour : 1 + colour);
    else if (cell.reverse) *attributes |= A_REVERSE;
    if (cell.blink) *attributes |= A_BLINK;
    if (cell.underline) *attributes |= A_UNDERLINE;
}

void draw_row(const ScreenModel& screen, int row) {
    const Cell* cells = screen.cells[row];
    Cell* drawn = state().drawn[row];
    bool valid = state().drawn_valid;
    for (int column = 0; column < screen_columns;) {
        int width = cells[column].part == cell_lead && column + 1 < screen_columns ? 2 : 1;
        if (valid && std::memcmp(cells + column, drawn + column, sizeof(Cell) * static_cast<std::size_t>(width)) == 0) {
            column += width;
            continue;
        }
        CellGlyph g = cell_glyph(cells, column, width_of);
        attr_t attributes;
        short pair;
        cell_style(cells[column], &attributes, &pair);
        cchar_t c;
        if (g.cells == 2 && g.filler == 0 && !representable(g.glyph)) g = {'?', ' ', 2};
        make_cell(&c, g.glyph, attributes, pair, g.cells == 1 || g.filler != 0);
        mvadd_wch(row, column, &c);
        if (g.cells == 2 && g.filler != 0) {
            make_cell(&c, g.filler, attributes, pair, true);
            mvadd_wch(row, column + 1, &c);
        }
        std::memcpy(drawn + column, cells + column, sizeof(Cell) * static_cast<std::size_t>(g.cells));
        column += g.cells;
    }
}

// Curses designates its own sets when it takes the screen up: the locale's
// set goes back before any text is drawn.
void give_second_set_back() {
    if (!*charsets_second_set_repair()) return;
    refresh();
    send_now(charsets_second_set_repair());
}

// The notice in the locale's language and character set, as characters; the
// English one where the translation does not decode.
std::wstring notice_text() {
    const char* text = catalogue_text(enlarge_notice);
    std::size_t count = std::mbstowcs(nullptr, text, 0);
    if (count == static_cast<std::size_t>(-1)) {
        text = enlarge_notice;
        count = std::strlen(text);
    }
    std::wstring wide(count, L' ');
    std::mbstowcs(wide.data(), text, count);
    return wide;
}

// The notice centred on the middle row, measured in columns; on a terminal
// narrower than it, as many whole characters as fit. Japanese in EUC-JP
// needs the second set back first.
void show_notice() {
    erase();
    give_second_set_back();
    std::wstring text = notice_text();
    int used = 0;
    std::size_t fit = 0;
    for (; fit < text.size(); ++fit) {
        int width = std::max(width_of(static_cast<char32_t>(text[fit])), 1);
        if (used + width > COLS) break;
        used += width;
    }
    mvaddnwstr(LINES / 2, (COLS - used) / 2, text.c_str(), static_cast<int>(fit));
    state().notice_lines = LINES;
    state().notice_columns = COLS;
    curs_set(0);
    state().cursor_visibility = 0;
}

// The DECSCUSR style of a BIOS cursor shape: an underline when the cursor
// starts low in the cell (insert mode), else a block.
int style_of(const ScreenModel& screen) { return screen.cursor_start >= 4 ? 4 : 2; }

}  // namespace

void render_setup() {
    RenderState& s = state();
    charsets_setup();
    const char* codeset = nl_langinfo(CODESET);
    s.utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    s.set_style = terminfo_string("Ss");
    s.reset_style = terminfo_string("Se");
    s.colours = false;
    if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 17) {
        // Pair 0, which curses returns to after every update, left at the
        // terminal's own colours: the return is then a plain attribute reset.
        use_default_colors();
        // The screen is drawn on black, as the console it stands for is: the
        // system's white and yellow text stays readable on a light terminal.
        short background = COLOR_BLACK;
        static constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_RED, COLOR_GREEN, COLOR_YELLOW,
                                                   COLOR_BLUE, COLOR_MAGENTA, COLOR_CYAN, COLOR_WHITE};
        for (short n = 0; n < 8; ++n) {
            init_pair(static_cast<short>(1 + n), curses_colour[n], background);
            init_pair(static_cast<short>(9 + n), n == 0 ? COLOR_WHITE : COLOR_BLACK, curses_colour[n]);
        }
        bkgdset(COLOR_PAIR(8));  // blank cells: colour 7 on black
        s.colours = true;
    }
    s.showing_notice = false;
    s.drawn_valid = false;
    s.cursor_style = -1;
    s.cursor_visibility = -1;
}

void render_screen(ScreenModel& screen, bool everything) {
    RenderState& s = state();
    if (LINES < screen_rows || COLS < screen_columns) {
        if (!s.showing_notice || s.notice_lines != LINES || s.notice_columns != COLS) show_notice();
        s.showing_notice = true;
        refresh();
        return;
    }
    if (s.showing_notice || everything) {
        erase();
        clearok(curscr, TRUE);
        screen.dirty_rows = (1u << screen_rows) - 1;
        s.drawn_valid = false;
        s.showing_notice = false;
        s.cursor_visibility = -1;
        s.cursor_style = -1;
        give_second_set_back();
    }
    for (int row = 0; row < screen_rows; ++row)
        if (screen.dirty_rows & (1u << row)) draw_row(screen, row);
    screen.dirty_rows = 0;
    s.drawn_valid = true;
    int visibility = screen.cursor_visible ? 1 : 0;
    // A hidden cursor stays wherever the update left it.
    leaveok(stdscr, visibility ? FALSE : TRUE);
    if (visibility) move(screen.cursor_row, screen.cursor_column);
    if (visibility != s.cursor_visibility) {
        curs_set(visibility);
        s.cursor_visibility = visibility;
    }
    refresh();
    int style = style_of(screen);
    if (s.set_style && visibility && style != s.cursor_style) {
        send_now(tiparm(s.set_style, style));
        s.cursor_style = style;
    }
}

void render_bells(int count) {
    for (int i = 0; i < count; ++i) beep();
}

void render_reset_cursor_shape() {
    RenderState& s = state();
    if (s.cursor_style < 0) return;
    if (s.reset_style) send_now(s.reset_style);
    else if (s.set_style) send_now(tiparm(s.set_style, 0));
    s.cursor_style = -1;
}

std::string render_emergency_reset() {
    std::string text;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup", "Se"}) text += terminfo_bytes(terminfo_string(name));
    return text;
}
