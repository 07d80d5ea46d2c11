// QXW.EXE --preview: the documents' sheets drawn in the terminal one at a
// time, exactly as they would print (the record, the overrides, the booklet
// and the odd/even order, the headings), with a status line, until the user
// quits or asks for the shown document to be printed.
#pragma once
#include <cstddef>
#include <ctime>
#include <vector>

#include "app/option_block.hpp"
#include "printer/layout/typeset.hpp"
#include "printer/program/preview_picture.hpp"

struct PreviewResult {
    int status = 0;           // 0, or 1 when the terminal could not be used
    bool print = false;       // the user pressed p ...
    std::size_t document = 0; // ... on a sheet of this document
};

// Shows the documents (each a list of files printed as one) on the terminal
// on standard output, which the caller has checked is one. A signal that
// ends the run ends it here, once the terminal is given back.
PreviewResult preview_documents(const std::vector<std::vector<const SourceText*>>& documents,
                                const CheckedOptions& options, std::time_t now, PictureMode mode);
