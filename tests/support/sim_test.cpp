/*
 * Moves whole files between host paths and strings in binary mode, so the bytes pass through
 * unchanged.
 */
#include "tests/support/sim_test.hpp"

#include <fstream>
#include <iterator>

std::string read_host_file(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_host_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
