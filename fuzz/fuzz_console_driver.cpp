// libFuzzer target: the console driver's screen model (fuzz/checks/console_driver_check.cpp).
#include "fuzz/checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_verdict(check_console_driver(data, size));
}
