// The DOS view of host names: the CP932 form of a host name (host names are
// read as UTF-8), the 8.3 test, the short aliases of the names that do not
// fit, comparison without regard to case, and the names of one host
// directory as DOS lists them.
#pragma once
#include <string>
#include <vector>

#include "platform/cp932_bytes.hpp"

// The CP932 form of a host name; false when some of it has none (`cp932` then
// holds the part that has one).
bool cp932_form(const std::string& host_name, std::string* cp932);

// A CP932 name DOS holds as it is: a base of 1-8 bytes, optionally a dot and an
// extension of 1-3 bytes (double-byte characters count two), no blank, no
// control byte, no lower-case ASCII letter and none of "*+,/:;<=>?[\]|. As
// DOS holds names in upper case, no two such names of a directory are equal
// without regard to case.
bool fits_8_3(const std::string& cp932);

// The names under which the entries of one directory are listed, one for each
// host name given: the CP932 form where it fits 8.3, else a short alias
// ("REPORT~1.TXT") that no other entry of the directory is listed under. The
// result depends on the set of names alone, not on their order.
std::vector<std::string> listed_names(const std::vector<std::string>& host_names);

// CP932 texts compared with ASCII letters outside double-byte characters
// folded to upper case: <0, 0, >0.
int compare_folded(const char* a, const char* b);
// A CP932 text upper-cased as compare_folded sees it.
std::string folded(const std::string& cp932);

// One entry of a host directory in the DOS view.
struct NamedEntry {
    std::string host;       // the name on the disk
    std::string listed;     // 8.3 name or alias
    std::string long_form;  // the whole CP932 form, when there is one
    bool has_long_form;
};
// The entries of a host directory ("." and ".." left out), sorted by host name;
// false when it cannot be read.
bool read_named_entries(const std::string& directory, std::vector<NamedEntry>* entries);

// The entry of `directory` that a DOS name stands for: its listed name or its
// whole CP932 form, exactly, else without regard to case (the first in host
// byte order). False when none does.
bool host_name_for(const std::string& directory, const std::string& dos_name, std::string* host_name);
// The same among the entries of a directory already read.
bool host_name_among(const std::vector<NamedEntry>& entries, const std::string& dos_name, std::string* host_name);

// The DOS form of a host name in `directory` for a path: its whole CP932 form
// when it has one holding no backslash, else the name it is listed under ("" when
// it has neither).
std::string dos_component(const std::string& directory, const std::string& host_name);
