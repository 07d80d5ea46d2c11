// Line drawing kept out of the second character set where the locale uses
// it (charsets.hpp), decided from the locale and the terminal's capabilities.
#include "platform/host/terminal/charsets.hpp"

#include <langinfo.h>

#include <cstring>

#include "platform/host/terminal/terminfo_text.hpp"

namespace {

bool line_drawing_usable = true;
const char* repair = "";

bool locale_uses_second_set() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "EUC-JP") == 0 || std::strcmp(codeset, "eucJP") == 0);
}

bool shifts_into_second_set(const char* capability) {
    return capability && (std::strchr(capability, '\016') || std::strstr(capability, "\033)0"));
}

}  // namespace

void charsets_setup() {
    line_drawing_usable = true;
    repair = "";
    if (!locale_uses_second_set()) return;
    if (shifts_into_second_set(terminfo_string("smacs"))) line_drawing_usable = false;
    // JIS X 0208 into G1, as EUC-JP has it.
    if (shifts_into_second_set(terminfo_string("enacs"))) repair = "\033$)B";
}

bool charsets_line_drawing_usable() { return line_drawing_usable; }

const char* charsets_second_set_repair() { return repair; }
