// The reference for the key-to-screen benchmark: the least an ncurses program
// can do for a field move. Two labelled fields; Up and Down move the highlight
// and redraw only the two fields; F10 or q ends it. It blocks in getch, so it
// is also the reference for idle processor time.
#include <curses.h>
#include <locale.h>

namespace {

void draw_field(int row, const char* value, bool highlighted) {
    if (highlighted) attron(A_REVERSE);
    mvaddstr(row, 20, value);
    if (highlighted) attroff(A_REVERSE);
}

}  // namespace

int main() {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    mvaddstr(4, 2, "Field A");
    mvaddstr(6, 2, "Field B");
    int current = 0;
    draw_field(4, " 136 ", true);
    draw_field(6, " 100 ", false);
    refresh();
    for (;;) {
        int key = getch();
        if (key == KEY_F(10) || key == 'q') break;
        if (key != KEY_UP && key != KEY_DOWN) continue;
        current = 1 - current;
        draw_field(4, " 136 ", current == 0);
        draw_field(6, " 100 ", current == 1);
        refresh();
    }
    endwin();
    return 0;
}
