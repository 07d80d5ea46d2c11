// The libFuzzer side of a check: a failed invariant is printed and aborts, so
// the fuzzer keeps the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks.hpp"

int fuzz_verdict(const std::string& failure) {
    if (failure.empty()) return 0;
    std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
    std::abort();
}
