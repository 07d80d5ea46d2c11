// Moving the highlight between the sixteen fields of a page, with wrap-around.
#pragma once

int field_up(int current_field, int page);
int field_down(int current_field, int page);
int field_right(int current_field, int page);
int field_left(int current_field, int page);
