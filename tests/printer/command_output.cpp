// Capturing a command's output through popen.
#include "tests/printer/command_output.hpp"

#include <sys/wait.h>

#include <cstdio>

std::string command_output(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    char buffer[4096];
    // Appending by count keeps NUL bytes, and reading to the end lets the command finish writing
    // before pclose waits.
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int rc = pclose(pipe);
    // A command ended by a signal also gives -1.
    if (status != nullptr) *status = rc == -1 ? -1 : (WIFEXITED(rc) ? WEXITSTATUS(rc) : -1);
    return out;
}

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Single quotes allow no escapes inside, so the string closes, adds \' and reopens: it's
        // becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
