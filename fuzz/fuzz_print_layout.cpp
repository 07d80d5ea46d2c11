// libFuzzer target: see fuzz/checks/print_layout_check.cpp for what is checked.
#include "fuzz/checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_verdict(check_print_layout(data, size));
}
