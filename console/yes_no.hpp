// The Yes/No answer cell of the confirmation boxes.
#pragma once

// 1 for Yes, 0 for No; only Enter ends the prompt.
int ask_yes_no(int column, int row, int initial);
