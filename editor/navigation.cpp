// Moving the highlight between the sixteen fields of a page; moves wrap
// around inside the page.
#include "editor/navigation.hpp"

#include "app/main_screen.hpp"
#include "editor/fields.hpp"

namespace {

// The page index 0-15 of the command loop's field number, and back.
int page_index(int current_field, int page) { return page == page_sub ? current_field - 16 : current_field; }
int loop_field(int index, int page) { return page == page_sub ? index + 16 : index; }
// The field number dsp_pos draws.
int drawn_field(int index, int page) {
    if (page == page_sub) return index + 16;
    if (page == page_heading) return index + 100;
    return index;
}

int move(int current_field, int page, int step) {
    int index = page_index(current_field, page);
    dsp_pos(drawn_field(index, page), 0, 0);
    int next = (index + step + 16) % 16;  // Up 0 -> 14, Down 15 -> 1, Right 15 -> 0, Left 0 -> 15
    dsp_pos(drawn_field(next, page), 1, 1);
    return loop_field(next, page);
}

}  // namespace

int field_up(int current_field, int page) { return move(current_field, page, -2); }
int field_down(int current_field, int page) { return move(current_field, page, 2); }
int field_right(int current_field, int page) { return move(current_field, page, 1); }
int field_left(int current_field, int page) { return move(current_field, page, -1); }
