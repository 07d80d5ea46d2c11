// QXW.EXE: prints text files on a fixed grid with the options of its record.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fputs("QXW.EXE: not yet able to print\n", stderr);
    return 2;
}
