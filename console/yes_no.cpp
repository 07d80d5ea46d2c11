// The Yes/No answer cell: one reversed letter between the caller's brackets,
// changed with Y and N, ended only by Enter.
#include "console/yes_no.hpp"

#include "console/keyboard.hpp"
#include "console/text_out.hpp"

namespace {

void show_answer(int column, int row, int answer) { put_text(column, row, 33, answer == 1 ? "Y" : "N", 1, 0); }

}  // namespace

int ask_yes_no(int column, int row, int initial) {
    int answer = initial == 1 ? 1 : 0;
    show_answer(column, row, answer);
    move_cursor(column, row);
    show_cursor();
    KeyCode key = key_none;
    while (key != key_code_enter) {
        key = read_key(0);
        if (key == 'Y' || key == 'y') {
            answer = 1;
            show_answer(column, row, answer);
        } else if (key == 'N' || key == 'n') {
            answer = 0;
            show_answer(column, row, answer);
        }
    }
    hide_cursor();
    return answer;
}
