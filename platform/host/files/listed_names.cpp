// The listed names of one directory's entries. Short forms go first to the
// first name in host byte order that has them; the names left get aliases, a
// number per basis counting on past every name already handed out, in host
// byte order of the names, so a directory lists the same whatever order the
// host reads it in. Mostly the names come from sorting the slots (short forms
// in order, each basis with its names in order, numbered on); where aliases of
// two bases would meet, the rule runs as it stands, every name in host byte
// order against open-addressed tables of the names handed out and the numbers
// in use. Then the lookups: the host entry a DOS name stands for, and the DOS
// form of a path component.
#include "platform/host/files/listed_names.hpp"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "platform/host/files/dos_names.hpp"

namespace {

std::uint64_t hash_of(const void* bytes, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const unsigned char*>(bytes)[i];
        hash *= 0x100000001b3u;
    }
    return hash;
}

// Open addressing over numbers 0.., held as number + 1 (0 is an empty cell);
// what a number stands for is the caller's. Never more than two thirds full.
class NumberTable {
public:
    explicit NumberTable(std::size_t most) : cells_(most + most / 2 + 1) {}
    // The cell of the number whose key `same` tells, or the empty cell where
    // it would go.
    template <class Same>
    std::uint32_t& cell(std::uint64_t hash, Same same) {
        std::size_t at = static_cast<std::size_t>(hash % cells_.size());
        while (cells_[at] != 0 && !same(cells_[at] - 1)) at = at + 1 == cells_.size() ? 0 : at + 1;
        return cells_[at];
    }

private:
    std::vector<std::uint32_t> cells_;
};

bool equal_folded(const std::string& a, const std::string& b) { return compare_folded(a.c_str(), b.c_str()) == 0; }

struct BasisCount {
    AliasBasis basis;
    std::uint32_t next;  // the lowest number not yet tried
};

bool same_listed(const NameSlot& a, const NameSlot& b) { return !listed_before(a, b) && !listed_before(b, a); }

// Sorts by listed name, the comparison inlined.
void sort_listed(NameSlot* from, NameSlot* to) {
    std::sort(from, to, [](const NameSlot& a, const NameSlot& b) { return listed_before(a, b); });
}

// Bases held in slots' listed names, compared as their bytes.
int compare_bases(const NameSlot& a, const NameSlot& b) {
    std::uint64_t x = name_bytes_at(a.listed), y = name_bytes_at(b.listed);
    if (x != y) return x < y ? -1 : 1;
    static_assert(sizeof(AliasBasis) == 9);
    return static_cast<unsigned char>(a.listed[8]) - static_cast<unsigned char>(b.listed[8]);
}

// The rule as it stands: every name in host byte order, against every name
// handed out before it, in two open-addressed tables.
void number_in_host_order(const char* block, NameSlot* slots, std::size_t count) {
    auto host = [&](std::uint32_t i) { return block + slots[i].host; };
    NumberTable taken(count);  // slots by the name they are listed under
    auto taken_cell = [&](std::uint32_t i) -> std::uint32_t& {
        const char* listed = slots[i].listed;
        return taken.cell(hash_of(listed, sizeof slots[i].listed),
                          [&](std::uint32_t j) { return std::memcmp(slots[j].listed, listed, 12) == 0; });
    };

    std::vector<std::uint32_t> need_alias;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!short_form(host(i), slots[i].listed)) {
            std::memset(slots[i].listed, 0, sizeof slots[i].listed);
            need_alias.push_back(i);
            continue;
        }
        std::uint32_t& cell = taken_cell(i);
        if (cell == 0) {
            cell = i + 1;
            continue;
        }
        // One short form for two names (`SAME` and `Same`, or FULLWIDTH
        // HYPHEN-MINUS and MINUS SIGN, both 0x817C): the first keeps it.
        std::uint32_t loser = i;
        if (std::strcmp(host(i), host(cell - 1)) < 0) {
            loser = cell - 1;
            cell = i + 1;
        }
        std::memset(slots[loser].listed, 0, sizeof slots[loser].listed);
        need_alias.push_back(loser);
    }

    std::sort(need_alias.begin(), need_alias.end(),
              [&](std::uint32_t a, std::uint32_t b) { return std::strcmp(host(a), host(b)) < 0; });
    std::vector<BasisCount> counts;
    NumberTable by_basis(need_alias.size());
    for (std::uint32_t i : need_alias) {
        AliasBasis basis = alias_basis(host(i));
        std::uint32_t& cell = by_basis.cell(hash_of(&basis, sizeof basis), [&](std::uint32_t k) {
            return std::memcmp(&counts[k].basis, &basis, sizeof basis) == 0;
        });
        if (cell == 0) {
            counts.push_back({basis, 1});
            cell = static_cast<std::uint32_t>(counts.size());
        }
        std::uint32_t& number = counts[cell - 1].next;
        while (number <= max_alias_number) {
            alias_of(basis, number++, slots[i].listed);
            std::uint32_t& owner = taken_cell(i);
            if (owner == 0) {
                owner = i + 1;
                break;
            }
        }
        if (number > max_alias_number) std::memset(slots[i].listed, 0, sizeof slots[i].listed);
    }
}

// The listed names with the numbers counted per basis, in sorting passes over
// the slots alone, which end as two sorted runs: the aliases, then the short
// forms (`split` is where the second begins). Aliases of different bases can come
// out alike only when their bases agree as far as their cut ("ABCDEF" and
// "ABCDEG" both give ABCDE~10); then false, and the rule must be applied as it
// stands. Otherwise the names are those of the rule: an alias numbered so
// meets no alias of another basis, so the host order across bases never
// comes into it.
bool number_per_basis(const char* block, NameSlot* slots, std::size_t count, std::size_t* split) {
    auto host = [&](const NameSlot& slot) { return block + slot.host; };
    NameSlot* end = slots + count;
    for (NameSlot* slot = slots; slot < end; ++slot)
        if (!short_form(host(*slot), slot->listed)) std::memset(slot->listed, 0, sizeof slot->listed);
    // Those without a short form first, the short forms behind them in
    // order. Of names with one short form the first in host byte order keeps
    // it; the others join those without.
    auto without = [](const NameSlot& slot) { return slot.listed[0] == '\0'; };
    NameSlot* short_forms = std::partition(slots, end, without);
    sort_listed(short_forms, end);
    bool twins = false;
    for (NameSlot* run = short_forms; run < end;) {
        NameSlot* run_end = run + 1;
        while (run_end < end && same_listed(*run_end, *run)) ++run_end;
        if (run_end - run > 1) {
            NameSlot* keeper = run;
            for (NameSlot* slot = run + 1; slot < run_end; ++slot)
                if (std::strcmp(host(*slot), host(*keeper)) < 0) keeper = slot;
            for (NameSlot* slot = run; slot < run_end; ++slot)
                if (slot != keeper) std::memset(slot->listed, 0, sizeof slot->listed);
            twins = true;
        }
        run = run_end;
    }
    if (twins) {
        short_forms = std::partition(short_forms, end, without);
        sort_listed(short_forms, end);
    }

    // Each basis in turn, its names in host byte order, held for the while in
    // the slots' own listed names.
    static_assert(sizeof(AliasBasis) <= sizeof(NameSlot::listed));
    for (NameSlot* slot = slots; slot < short_forms; ++slot) {
        AliasBasis basis = alias_basis(host(*slot));
        std::memcpy(slot->listed, &basis, sizeof basis);
    }
    std::sort(slots, short_forms, [&](const NameSlot& a, const NameSlot& b) {
        int order = compare_bases(a, b);
        return order != 0 ? order < 0 : std::strcmp(host(a), host(b)) < 0;
    });
    NameSlot group{};  // the basis of the names being numbered
    AliasBasis basis{};
    unsigned number = 1;
    for (NameSlot* slot = slots; slot < short_forms; ++slot) {
        if (slot == slots || compare_bases(*slot, group) != 0) {
            group = *slot;
            std::memcpy(&basis, slot->listed, sizeof basis);
            number = 1;
        }
        // The lowest number whose alias is no short form of the directory.
        std::memset(slot->listed, 0, sizeof slot->listed);
        while (number <= max_alias_number) {
            NameSlot alias{};
            alias_of(basis, number++, alias.listed);
            if (!std::binary_search(short_forms, end, alias,
                                    [](const NameSlot& a, const NameSlot& b) { return listed_before(a, b); })) {
                std::memcpy(slot->listed, alias.listed, sizeof alias.listed);
                break;
            }
        }
    }
    sort_listed(slots, short_forms);
    for (NameSlot* slot = slots; slot + 1 < short_forms; ++slot)
        if (slot->listed[0] != '\0' && same_listed(slot[0], slot[1])) return false;
    *split = static_cast<std::size_t>(short_forms - slots);
    return true;
}

}  // namespace

std::size_t assign_listed_names(const char* block, NameSlot* slots, std::size_t count) {
    std::size_t split = 0;
    if (number_per_basis(block, slots, count, &split)) return split;
    number_in_host_order(block, slots, count);
    sort_listed(slots, slots + count);
    return count;
}

std::vector<std::string> listed_names(const std::vector<std::string>& host_names) {
    std::string block;
    std::vector<NameSlot> slots(host_names.size());
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        slots[i].host = static_cast<std::uint32_t>(block.size());
        block += host_names[i];
        block += '\0';
    }
    std::vector<std::uint32_t> starts(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) starts[i] = slots[i].host;
    assign_listed_names(block.data(), slots.data(), slots.size());
    std::vector<std::string> listed(slots.size());
    for (const NameSlot& slot : slots) {
        auto at = std::lower_bound(starts.begin(), starts.end(), slot.host);
        std::size_t i = static_cast<std::size_t>(at - starts.begin());
        listed[i].assign(slot.listed, strnlen(slot.listed, sizeof slot.listed));
    }
    return listed;
}

bool DirectoryNames::read(const std::string& directory) {
    names_.release();
    std::vector<NameSlot>().swap(slots_);
    DIR* listing = opendir(directory.c_str());
    if (!listing) return false;
    std::size_t count = 0;
    while (const dirent* entry = readdir(listing)) {
        std::uint32_t at;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (!names_.append('\0', entry->d_name, &at)) break;
        ++count;
    }
    closedir(listing);
    slots_.resize(count);  // once, at its size
    for (std::size_t i = 0, at = 1; i < count; ++i) {
        slots_[i].host = static_cast<std::uint32_t>(at);
        at += std::strlen(names_.name_at(slots_[i].host)) + 2;
    }
    assign_listed_names(names_.data(), slots_.data(), slots_.size());
    return true;
}

bool DirectoryNames::host_name_of(const std::string& dos_name, std::string* host_name) const {
    // Listed names first, then whole CP932 forms; exact matches before folded
    // ones.
    std::string form;
    for (int pass = 0; pass < 4; ++pass) {
        const char* first = nullptr;
        for (const NameSlot& slot : slots_) {
            const char* host = names_.name_at(slot.host);
            if (first && std::strcmp(host, first) > 0) continue;
            if (pass % 2 == 0) {
                form.assign(slot.listed, strnlen(slot.listed, sizeof slot.listed));
            } else if (!cp932_form(host, &form)) {
                continue;
            }
            if (pass < 2 ? form == dos_name : equal_folded(form, dos_name)) first = host;
        }
        if (first) {
            *host_name = first;
            return true;
        }
    }
    return false;
}

std::string DirectoryNames::listed_name_of(const std::string& host_name) const {
    for (const NameSlot& slot : slots_)
        if (host_name == names_.name_at(slot.host))
            return std::string(slot.listed, strnlen(slot.listed, sizeof slot.listed));
    return "";
}

bool host_name_for(const std::string& directory, const std::string& dos_name, std::string* host_name) {
    DirectoryNames names;
    return names.read(directory) && names.host_name_of(dos_name, host_name);
}

std::string dos_component(const std::string& directory, const std::string& host_name) {
    std::string cp932;
    bool ascii = true;
    for (char c : host_name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    bool whole = cp932_form(host_name, &cp932);
    for (std::size_t i = 0; whole && i < cp932.size(); ++i) {
        if (is_cp932_lead(static_cast<unsigned char>(cp932[i]))) ++i;
        else if (cp932[i] == '\\') whole = false;
    }
    // ASCII is itself in CP932, so only a name with other characters can
    // share its form with another name (WAVE DASH and FULLWIDTH TILDE are
    // both 0x8160); the whole form is shown where it leads back here. The
    // directory is read at most once for both questions.
    if (whole && ascii) return cp932;
    DirectoryNames names;
    if (!names.read(directory)) return whole ? cp932 : "";
    std::string found;
    if (whole && (!names.host_name_of(cp932, &found) || found == host_name)) return cp932;
    return names.listed_name_of(host_name);
}
