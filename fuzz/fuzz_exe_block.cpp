// libFuzzer target: see fuzz/checks/exe_block_check.cpp for what is checked.
#include "fuzz/checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_verdict(check_exe_block(data, size));
}
