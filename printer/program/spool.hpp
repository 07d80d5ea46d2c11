// Handing finished PDF documents to the CUPS spooler.
#pragma once
#include <string>

#include "printer/layout/checked_options.hpp"

// Opens the spooler's library, which only a run that spools loads: false,
// said on standard error, when it cannot be loaded. Before the calls below.
bool spool_open();

// The destination: -P NAME, else LPDEST, else PRINTER, else the user's CUPS
// default, else the spooler's; empty when there is none, with the reason in
// `why_none`.
std::string spool_destination(const char* command_line_name, std::string& why_none);

// Submits one PDF as one job (copies, media and orientation from the
// options; `page_ranges` such as "1-3" when only those pages are to be
// printed, else nullptr). True with the job id ("q-12", and a note when the
// queue is stopped) in `job`; false with the reason, never waiting forever
// for a spooler that does not answer: QXW_SPOOL_TIMEOUT (seconds, default
// 10) bounds the connecting and every answer.
bool spool_pdf(const std::string& destination, const char* pdf_path, const char* title,
               const CheckedOptions& options, const char* page_ranges, std::string& job, std::string& reason);
