// libFuzzer target: the host key decoder (fuzz/host_checks/key_decoder_check.hpp).
#include "fuzz/checks.hpp"
#include "fuzz/host_checks/key_decoder_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_verdict(key_decoder_check::check(data, size));
}
