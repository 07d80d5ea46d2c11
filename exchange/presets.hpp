// The five preset slots and the default values: F8 store, F9 recall.
#pragma once

void store_preset(int current_field, int page);
void recall_preset();
int confirm_store(int slot, int current_field, int page);
void load_defaults();
