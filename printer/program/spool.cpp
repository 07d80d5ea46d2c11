// Handing finished PDF documents to the CUPS spooler through libcups, opened
// when the run first spools: one connection per job with a time limit on
// connecting and on every answer, so a spooler that does not answer ends the
// job with a message instead of a hang.
#include "printer/program/spool.hpp"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "printer/program/messages.hpp"
#include "platform/shared_library.hpp"
#include "printer/render/page_grid.hpp"

namespace {

// The library of CUPS 2 (Debian's libcups2). A run that only writes PDF
// files never loads it, nor what it loads in turn (Kerberos, GnuTLS, Avahi,
// D-Bus).
constexpr const char* cups_soname = "libcups.so.2";

// Every function of libcups the spooling calls, typed from its header.
#define CUPS_FUNCTIONS(F)                                                                                \
    F(cupsAddOption) F(cupsCancelJob2) F(cupsCreateJob) F(cupsDoRequest) F(cupsEncryption)               \
    F(cupsFinishDocument) F(cupsFreeOptions) F(cupsLastError) F(cupsLastErrorString) F(cupsServer)       \
    F(cupsStartDocument) F(cupsWriteRequestData) F(httpAssembleURIf) F(httpClose) F(httpConnect2)        \
    F(httpSetTimeout) F(ippAddString) F(ippDelete) F(ippFindAttribute) F(ippGetBoolean) F(ippGetInteger) \
    F(ippGetString) F(ippNewRequest) F(ippPort)

struct CupsFunctions {
#define CUPS_SLOT(name) decltype(&::name) name = nullptr;
    CUPS_FUNCTIONS(CUPS_SLOT)
#undef CUPS_SLOT
};
CupsFunctions libcups;

// The seconds the spooler is given to take the connection and to give each
// answer: QXW_SPOOL_TIMEOUT (a decimal number, such as 0.5), else 10. A
// value that is no such number is said once and 10 taken instead.
double spool_timeout() {
    const char* text = std::getenv("QXW_SPOOL_TIMEOUT");
    if (text && *text) {
        char* end = nullptr;
        double seconds = std::strtod(text, &end);
        if (*end == '\0' && seconds > 0 && seconds <= 3600) return seconds;
        static bool said = false;
        if (!said) report(Message::spool_timeout_refused, {text});
        said = true;
    }
    return 10.0;
}

// Set when the spooler let an answer wait past the timeout.
bool answer_timed_out = false;

// The spooler as the user names it: its socket, or its host and port.
std::string spooler_name() {
    std::string server = libcups.cupsServer();
    if (!server.empty() && server[0] != '/') server += ":" + std::to_string(libcups.ippPort());
    return server;
}

// Why a request got no answer: the time it waited, or the library's reason.
std::string no_answer() {
    if (answer_timed_out) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", spool_timeout());
        return message_text(Message::spooler_silent_within, {spooler_name(), seconds});
    }
    return message_text(Message::spooler_failed, {spooler_name(), libcups.cupsLastErrorString()});
}

// The timeout callback: give up at the first expiry.
int give_up(http_t*, void*) {
    answer_timed_out = true;
    return 0;
}

http_t* connect_spooler(std::string& message) {
    const double timeout = spool_timeout();
    http_t* http = libcups.httpConnect2(libcups.cupsServer(), libcups.ippPort(), nullptr, AF_UNSPEC, libcups.cupsEncryption(), 1,
                                static_cast<int>(timeout * 1000), nullptr);
    if (!http) {
        message = message_text(Message::spooler_silent, {spooler_name()});
        return nullptr;
    }
    answer_timed_out = false;
    libcups.httpSetTimeout(http, timeout, give_up, nullptr);
    return http;
}

// The media of each paper_size (B5 is JIS B5).
const char* const media_names[4] = {"A4", "A5", "B5", "A3"};

// The first "Default NAME[/INSTANCE]" line of the user's lpoptions.
std::string lpoptions_default() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    std::ifstream in(std::string(home) + "/.cups/lpoptions");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 8, "Default ") != 0 && line.compare(0, 8, "default ") != 0) continue;
        std::string name = line.substr(8);
        return name.substr(0, name.find_first_of("/ \t"));
    }
    return {};
}

// The spooler's answer to one request on our connection, or nullptr.
ipp_t* ask(http_t* http, ipp_t* request) { return libcups.cupsDoRequest(http, request, "/"); }

}  // namespace

bool spool_open() {
    std::string reason;
    void* library = library_open(cups_soname, reason);
    bool found = library != nullptr;
#define CUPS_FIND(name) found = found && library_function(library, #name, libcups.name, reason);
    CUPS_FUNCTIONS(CUPS_FIND)
#undef CUPS_FIND
    if (!found) report(Message::spool_library_missing, {cups_soname, reason});
    return found;
}

std::string spool_destination(const char* command_line_name, std::string& why_none) {
    if (command_line_name && *command_line_name) return command_line_name;
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    std::string name = lpoptions_default();
    if (!name.empty()) return name;
    http_t* http = connect_spooler(why_none);
    if (!http) return {};
    ipp_t* answer = ask(http, libcups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    if (answer) {
        if (ipp_attribute_t* attr = libcups.ippFindAttribute(answer, "printer-name", IPP_TAG_NAME))
            name = libcups.ippGetString(attr, 0, nullptr);
        libcups.ippDelete(answer);
    }
    // No answer at all is the spooler's silence, not the lack of a default.
    if (name.empty()) why_none = answer || !answer_timed_out ? message_text(Message::no_default) : no_answer();
    libcups.httpClose(http);
    return name;
}

bool spool_pdf(const std::string& named, const char* pdf_path, const char* title, const CheckedOptions& options,
               const char* page_ranges, std::string& job_name, std::string& message) {
    std::string destination = named.substr(0, named.find('/'));  // an instance shares its queue
    message.clear();
    job_name.clear();
    http_t* http = connect_spooler(message);
    if (!http) return false;
    char uri[HTTP_MAX_URI];
    libcups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", libcups.ippPort(), "/printers/%s",
                     destination.c_str());
    ipp_t* request = libcups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    libcups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* answer = ask(http, request);
    ipp_status_t status = libcups.cupsLastError();
    bool accepting = false;
    bool stopped = false;
    if (answer) {
        ipp_attribute_t* attr = libcups.ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting = attr && libcups.ippGetBoolean(attr, 0);
        ipp_attribute_t* state = libcups.ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
        stopped = state && libcups.ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
        libcups.ippDelete(answer);
    }
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        message = message_text(Message::destination_unknown, {destination});
    } else if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // A request that timed out leaves no error of its own.
        message = no_answer();
    } else if (!accepting) {
        message = message_text(Message::destination_not_accepting, {destination});
    }
    if (!message.empty()) {
        libcups.httpClose(http);
        return false;
    }

    int num_options = 0;
    cups_option_t* job_options = nullptr;
    unsigned copies = options->copies;
    num_options = libcups.cupsAddOption("copies", std::to_string(copies).c_str(), num_options, &job_options);
    // Copy after copy, each in page order (1 2 3, 1 2 3), whatever the queue's default.
    if (copies > 1)
        num_options = libcups.cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", num_options,
                                    &job_options);
    num_options = libcups.cupsAddOption("media", media_names[options->paper_size], num_options, &job_options);
    // The PDF pages already lie as the sheet does; the orientation is stated
    // for a printer that chooses its feed by it.
    num_options = libcups.cupsAddOption("orientation-requested", sheet_is_landscape(options) ? "4" : "3", num_options,
                                &job_options);
    if (page_ranges) num_options = libcups.cupsAddOption("page-ranges", page_ranges, num_options, &job_options);

    bool ok = false;
    int job = libcups.cupsCreateJob(http, destination.c_str(), title, num_options, job_options);
    if (job == 0) {
        message = message_text(Message::job_refused, {destination, libcups.cupsLastErrorString()});
    } else if (std::FILE* pdf = std::fopen(pdf_path, "rb")) {
        if (libcups.cupsStartDocument(http, destination.c_str(), job, title, CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE) {
            char buffer[65536];
            std::size_t got = 0;
            bool written = true;
            while (written && (got = std::fread(buffer, 1, sizeof buffer, pdf)) > 0)
                written = libcups.cupsWriteRequestData(http, buffer, got) == HTTP_STATUS_CONTINUE;
            ipp_status_t finished = libcups.cupsFinishDocument(http, destination.c_str());
            ok = written && !std::ferror(pdf) && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
        }
        std::fclose(pdf);
        if (ok) {
            job_name = destination + "-" + std::to_string(job);
            if (stopped) job_name = message_text(Message::job_stopped, {job_name});
        } else {
            message = message_text(Message::document_not_taken, {destination, libcups.cupsLastErrorString()});
            libcups.cupsCancelJob2(http, destination.c_str(), job, 0);
        }
    } else {
        message = message_text(Message::pdf_unreadable, {pdf_path});
        libcups.cupsCancelJob2(http, destination.c_str(), job, 0);
    }
    libcups.cupsFreeOptions(num_options, job_options);
    libcups.httpClose(http);
    return ok;
}
