// The names the entries of one host directory are listed under in the DOS
// view (short forms, and aliases numbered across the directory), and the host
// entry a DOS name stands for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One entry of a directory whose host names lie in one block, each
// NUL-terminated: where its host name starts, and the name it is listed under
// (at most 12 bytes, NUL-padded).
struct NameSlot {
    std::uint32_t host;
    char listed[12];
};

// Gives every slot its listed name: its short form (the CP932 form
// upper-cased, where that fits 8.3), unless a name before it in host byte
// order has the same one (`SAME` keeps it before `Same`); else an alias, the
// lowest number for its basis that no other entry is listed under, handed out
// in host byte order of the names. The result depends on the set of names
// alone, not on their order. The slots come back as two runs, each sorted by
// listed name (an empty one, for a name past the last alias number, first),
// split where the result says; the work is a few sorts of the slots, and
// beyond the slots no memory grows with the names but where aliases of
// different bases would meet.
std::size_t assign_listed_names(const char* block, NameSlot* slots, std::size_t count);
// The order of listed names: byte order, which for names held in upper case
// is the order without regard to case.
inline bool listed_before(const NameSlot& a, const NameSlot& b) {
    // Big-endian loads compare as the bytes do, unsigned.
    std::uint64_t x, y;
    std::memcpy(&x, a.listed, 8);
    std::memcpy(&y, b.listed, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y);
    std::uint32_t u, v;
    std::memcpy(&u, a.listed + 8, 4);
    std::memcpy(&v, b.listed + 8, 4);
    return __builtin_bswap32(u) < __builtin_bswap32(v);
}

// The same for names given one by one: the listed name of each.
std::vector<std::string> listed_names(const std::vector<std::string>& host_names);

// One entry of a host directory in the DOS view.
struct NamedEntry {
    std::string host;       // the name on the disk
    std::string listed;     // short form or alias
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
