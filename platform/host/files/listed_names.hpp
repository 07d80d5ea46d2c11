// The names the entries of one host directory are listed under in the DOS
// view (short forms, and aliases numbered across the directory), and the host
// entry a DOS name stands for.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/files/name_block.hpp"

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
// Eight bytes of a name as a number that orders as the bytes do, unsigned.
inline std::uint64_t name_bytes_at(const char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}
inline bool listed_before(const NameSlot& a, const NameSlot& b) {
    std::uint64_t x = name_bytes_at(a.listed), y = name_bytes_at(b.listed);
    if (x != y) return x < y;
    // The last four bytes, read as the last eight of the twelve.
    return name_bytes_at(a.listed + 4) < name_bytes_at(b.listed + 4);
}

// The same for names given one by one: the listed name of each.
std::vector<std::string> listed_names(const std::vector<std::string>& host_names);

// The names of one host directory in the DOS view, read once.
class DirectoryNames {
public:
    // False when the directory cannot be read.
    bool read(const std::string& directory);
    // The entry a DOS name stands for: its listed name or its whole CP932
    // form, exactly, else without regard to case (the first in host byte
    // order of those that match). False when none does.
    bool host_name_of(const std::string& dos_name, std::string* host_name) const;
    // The name the entry `host_name` is listed under; "" when there is none.
    std::string listed_name_of(const std::string& host_name) const;

private:
    NameBlock names_;
    std::vector<NameSlot> slots_;
};

// The entry of `directory` that a DOS name stands for, as host_name_of.
bool host_name_for(const std::string& directory, const std::string& dos_name, std::string* host_name);

// The DOS form of a host name in `directory` for a path: its whole CP932 form
// when it has one holding no backslash, else the name it is listed under ("" when
// it has neither).
std::string dos_component(const std::string& directory, const std::string& host_name);
