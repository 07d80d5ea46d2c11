// Runs a shell command for the print program's tests and captures what it
// writes on standard output (poppler's pdfinfo, pdffonts, pdftotext).
#pragma once
#include <string>

// The command's standard output; `status` gets its exit status (-1 when it
// could not be run).
std::string command_output(const std::string& command, int* status = nullptr);

// Quotes a path for the shell.
std::string shell_quoted(const std::string& text);
