// The two global records: the current options and the presets.
#include "app/option_block.hpp"

#include "platform/dos_programs.hpp"

OptionBlock& current_options = *static_cast<OptionBlock*>(dos_memory_at(current_options_linear));
PresetTable presets;
