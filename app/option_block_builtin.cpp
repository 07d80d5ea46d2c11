// The built-in option record: what the utility and the print program start with.
#include "app/option_block_builtin.hpp"

const OptionBlock builtin_options = make_builtin_options();
