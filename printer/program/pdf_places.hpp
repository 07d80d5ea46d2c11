// Where a document's PDF goes: the numbered names of -o, beside its text,
// a temporary file of the program's own (for the spooler, or where nothing
// else can take it), and moving a finished PDF to where the user finds it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "printer/layout/typeset.hpp"

// out.pdf, out-2.pdf, out-3.pdf ...; a name without ".pdf" gets "-2" at its end.
std::string numbered_output(const std::string& first, std::size_t index);
// notes.txt.pdf for notes.txt; "" for standard input, which has no place.
std::string beside_text(const SourceText& first);
// Whether a PDF can be made beside the text (its directory is writable;
// never for standard input).
bool can_write_beside(const SourceText& first);
// A new empty TMPDIR/qxw-XXXXXX.pdf, removed if a signal ends the run; "" on failure.
std::string spool_file_name();
// Removes such a file.
void remove_spool_file(const std::string& path);
// Moves a finished PDF (a spool file) to `to`; false, the PDF where it was, on failure.
bool keep_pdf(const std::string& from, const std::string& to);
// True when `path` names one of the texts being printed.
bool is_an_input(const std::string& path, const std::vector<const SourceText*>& inputs);
