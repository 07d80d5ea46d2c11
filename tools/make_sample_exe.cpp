// Writes a sample QXW.EXE holding the built-in option block, so that F1 and F2
// can be tried without the real print program:
//     make_sample_exe DIRECTORY/QXW.EXE
#include <cstdio>

#include "app/option_block.hpp"
#include "tools/sample_exe_image.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n  writes a sample QXW.EXE to PATH\n", argv[0]);
        return 2;
    }
    std::string image = sample_exe_image(&builtin_options);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], image.size());
    return 0;
}
