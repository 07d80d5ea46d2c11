// Opening a shared library when a program first needs it, not at every start,
// and finding its functions by name into pointers typed from the library's
// own header: the print program links only what every run uses, and opens
// the spooler's library when it spools and the preview's when it previews;
// the utility opens ICU when a host name first needs composing.
#pragma once
#include <string>

// The library `soname` opened (a later call finds it open), or nullptr with
// the loader's reason in `reason`. It stays open until the run ends.
void* library_open(const char* soname, std::string& reason);

// The address of `name` in `library` or in a library it loads, or nullptr
// with the loader's reason in `reason`.
void* library_symbol(void* library, const char* name, std::string& reason);

// `slot` set to the function `name` of `library`: false, with the reason,
// when there is none.
template <typename Function>
bool library_function(void* library, const char* name, Function*& slot, std::string& reason) {
    slot = reinterpret_cast<Function*>(library_symbol(library, name, reason));
    return slot != nullptr;
}
