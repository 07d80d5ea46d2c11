// The screen in the terminal: each cell pair of a double-byte glyph over two
// columns, colour n on the default background, a reversed cell as colour n
// behind dark text, blink and underline as curses attributes; the cursor's
// place, visibility and shape (DECSCUSR through terminfo Ss/Se); the bells.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/render.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/host/terminal/glyphs.hpp"
#include "platform/host/terminal/terminfo_text.hpp"

namespace {

struct RenderState {
    bool colours = false;
    bool utf8 = true;
    bool showing_notice = false;
    int cursor_style = -1;     // the DECSCUSR style last sent, -1 none
    int cursor_visibility = -1;
    const char* set_style = nullptr;    // terminfo Ss
    const char* reset_style = nullptr;  // terminfo Se
};

RenderState& state() {
    static RenderState s;
    return s;
}

// Curses writes to a descriptor of its own: the terminal, except while an
// update is drawn, when it is an in-memory file; the update then reaches the
// terminal in one write.
struct UpdateOutput {
    int curses_fd = -1;   // what curses writes to
    int terminal_fd = -1; // the terminal, to put back behind curses_fd
    int memory_fd = -1;   // collects one update
    bool collecting = false;
    FILE* stream = nullptr;
    std::string bytes;    // the collected update, with the cursor-shape strings
};

UpdateOutput& output() {
    static UpdateOutput o;
    return o;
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

// The first update after endwin also puts curses' terminal modes back,
// through its descriptor: that one goes to the terminal as curses writes it.
void begin_update() {
    UpdateOutput& o = output();
    if (o.memory_fd < 0 || o.collecting || isendwin()) return;
    if (dup2(o.memory_fd, o.curses_fd) < 0) return;
    o.collecting = true;
}

void end_update() {
    UpdateOutput& o = output();
    if (!o.collecting) return;
    dup2(o.terminal_fd, o.curses_fd);
    o.collecting = false;
    off_t size = lseek(o.memory_fd, 0, SEEK_CUR);
    std::string update(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::size_t got = 0;
    while (got < update.size()) {
        ssize_t n = pread(o.memory_fd, update.data() + got, update.size() - got, static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    update.resize(got);
    update += o.bytes;
    o.bytes.clear();
    lseek(o.memory_fd, 0, SEEK_SET);
    if (size > 0 && ftruncate(o.memory_fd, 0) != 0) close(o.memory_fd), o.memory_fd = -1;
    write_terminal(update.data(), update.size());
}

int width_of(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

// True when the locale's encoding can write the character.
bool representable(char32_t c) {
    if (c < 0x80 || state().utf8) return true;
    char bytes[MB_LEN_MAX];
    std::mbstate_t mb{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(c), &mb) != static_cast<std::size_t>(-1);
}

// Terminal output outside curses (cursor-shape strings), after what curses
// has sent: joined to the update being collected, else sent at once.
void send_now(const char* text) {
    std::string bytes = terminfo_bytes(text);
    if (output().collecting) output().bytes += bytes;
    else write_terminal(bytes.data(), bytes.size());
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
    for (int column = 0; column < screen_columns;) {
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
        column += g.cells;
    }
}

void show_notice() {
    erase();
    int length = static_cast<int>(std::strlen(enlarge_notice));
    int row = LINES / 2, column = COLS > length ? (COLS - length) / 2 : 0;
    mvaddnstr(row, column, enlarge_notice, COLS);
    curs_set(0);
    state().cursor_visibility = 0;
}

// The DECSCUSR style of a BIOS cursor shape: an underline when the cursor
// starts low in the cell (insert mode), else a block.
int style_of(const ScreenModel& screen) { return screen.cursor_start >= 4 ? 4 : 2; }

}  // namespace

FILE* render_output() {
    UpdateOutput& o = output();
    if (o.stream) return o.stream;
    o.curses_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    o.terminal_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    o.memory_fd = memfd_create("qxset-update", MFD_CLOEXEC);
    FILE* stream = o.curses_fd >= 0 ? fdopen(o.curses_fd, "w") : nullptr;
    if (!stream || o.terminal_fd < 0 || o.memory_fd < 0) {
        // Without the descriptors curses writes to the terminal itself.
        for (int* fd : {&o.terminal_fd, &o.memory_fd})
            if (*fd >= 0) close(*fd);
        o.terminal_fd = o.memory_fd = -1;
        if (!stream && o.curses_fd >= 0) close(o.curses_fd);
        o.curses_fd = -1;
        return stdout;
    }
    o.stream = stream;
    return stream;
}

void render_setup() {
    RenderState& s = state();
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
    s.cursor_style = -1;
    s.cursor_visibility = -1;
}

void render_screen(ScreenModel& screen, bool everything) {
    RenderState& s = state();
    if (LINES < screen_rows || COLS < screen_columns) {
        if (!s.showing_notice) show_notice();
        s.showing_notice = true;
        begin_update();
        refresh();
        end_update();
        return;
    }
    if (s.showing_notice || everything) {
        erase();
        clearok(curscr, TRUE);
        screen.dirty_rows = (1u << screen_rows) - 1;
        s.showing_notice = false;
        s.cursor_visibility = -1;
        s.cursor_style = -1;
    }
    for (int row = 0; row < screen_rows; ++row)
        if (screen.dirty_rows & (1u << row)) draw_row(screen, row);
    screen.dirty_rows = 0;
    int visibility = screen.cursor_visible ? 1 : 0;
    move(screen.cursor_row, screen.cursor_column);
    begin_update();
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
    end_update();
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
