// The DOS view of one host name: its CP932 form (host names are read as
// UTF-8, composed where they were written decomposed), the 8.3 test, the
// short form of a name that fits 8.3 once upper-cased, the makings of an
// alias for one that does not, and comparison without regard to case.
#pragma once
#include <string>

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

// The name a host name is listed under when it needs no alias: its whole
// CP932 form upper-cased (as aliases are: ASCII, full-width, Greek and
// Cyrillic letters), where that fits 8.3 (`notes.txt` is NOTES.TXT), into
// `out` NUL-padded. False for any other name.
bool short_form(const char* host_name, char out[12]);

// What an alias is made from: the base of the name upper-cased, blanks and
// inner dots dropped, characters DOS refuses as '_', control characters and
// characters without a CP932 form left out, cut to 6 bytes, and the extension
// so made, cut to 3 (never through a double-byte character); NUL-padded.
struct AliasBasis {
    char base[6];
    char extension[3];
};
AliasBasis alias_basis(const char* host_name);
// The alias of `basis` with `number` ("REPORT~1.TXT"; the base gives way to a
// longer number), into `out` NUL-padded. Numbers run up to max_alias_number.
inline constexpr unsigned max_alias_number = 9999999;
void alias_of(const AliasBasis& basis, unsigned number, char out[12]);

// CP932 texts compared with ASCII letters outside double-byte characters
// folded to upper case: <0, 0, >0.
int compare_folded(const char* a, const char* b);
// A CP932 text upper-cased as compare_folded sees it.
std::string folded(const std::string& cp932);
