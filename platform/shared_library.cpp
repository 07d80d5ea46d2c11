// Shared libraries opened on demand through the dynamic loader.
#include "platform/shared_library.hpp"

#include <dlfcn.h>

namespace {

std::string loader_error() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

void* library_open(const char* soname, std::string& reason) {
    // Every symbol bound now, so that a library that cannot be used fails
    // here and not at some later call. Never closed: what the library holds
    // on the heap stays reachable from its data until the run ends.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) reason = loader_error();
    return library;
}

void* library_symbol(void* library, const char* name, std::string& reason) {
    dlerror();
    void* address = dlsym(library, name);
    if (!address) reason = loader_error();
    return address;
}
