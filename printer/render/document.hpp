// One document (a file, or all files under continuous_print) rendered to a
// PDF file on the fixed grid.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/option_block.hpp"
#include "printer/render/fonts.hpp"
#include "printer/program/output_file.hpp"
#include "printer/layout/typeset.hpp"

struct RenderProgress {
    // Called after each sheet face is drawn: the file being printed, the
    // face number within the document and the faces so far.
    std::function<void(const SourceText& file, unsigned face, unsigned faces_done)> on_face;
    // Called between the two passes of odd_even_split; may wait for the user.
    std::function<void()> on_turn_stack;
};

struct RenderReport {
    std::string font_wanted;   // the family the typeface number asks for
    // The family actually used for text and for single-byte characters; not
    // font_wanted when that one is not installed and the nearest stands in.
    std::string font_used[2];
    unsigned faces = 0;        // sheet faces written
};

// Writes the document to pdf_path atomically (a temporary file beside it,
// renamed on success; nothing left behind on failure). `copies` copies are put
// into the PDF itself (1 when the spooler makes the copies). False with a
// message on failure. The faces are opened in `fonts` by the first document
// and kept for the next ones; fonts_close them after the last. `kind` says
// whether pdf_path is a name the user gave (output_file.hpp).
bool render_document(const std::vector<const SourceText*>& files, const CheckedOptions& options,
                     unsigned copies, std::time_t now, const char* pdf_path, const RenderProgress& progress,
                     FontSet& fonts, RenderReport& report, std::string& error,
                     OutputName kind = OutputName::chosen);
