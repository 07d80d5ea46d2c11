// The listed names of whole directories against the rule written out plainly
// (names in host byte order, each against a set of every name handed out):
// random directories of names that meet, as case twins, as aliases past nine
// where the base gives way ("ABCDEF" and "ABCDEG" both reach ABCDE~10), and as
// names that look like aliases; and the slots come back in two runs in
// listed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/listed_names.hpp"

namespace {

// The listed field is 12 bytes; strnlen stops there, so a name that fills it with no zero byte is
// read whole and nothing past it is touched.
std::string text_of(const char listed[12]) { return std::string(listed, strnlen(listed, 12)); }

// The rule, plainly.
std::vector<std::string> reference(const std::vector<std::string>& names) {
    // Positions are sorted rather than the names, so that each result can be put at the index its
    // name had in the input.
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // std::string compares chars as unsigned bytes: "ALPHA" comes before "Alpha", and UTF-8 names
    // come after ASCII ones.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    std::vector<std::string> listed(names.size());
    std::set<std::string> taken;
    std::vector<std::size_t> rest;
    for (std::size_t i : order) {
        char form[12];
        // A name keeps its own form if it has one and nobody earlier in the order took it; the &&
        // leaves the set untouched when short_form fails. This pass must end before the first
        // alias is made, or an alias could take a form that a later name owns.
        if (short_form(names[i].c_str(), form) && taken.insert(text_of(form)).second) listed[i] = text_of(form);
        else rest.push_back(i);
    }
    std::map<std::string, unsigned> next;
    for (std::size_t i : rest) {
        AliasBasis basis = alias_basis(names[i].c_str());
        // The counter's key is the basis byte for byte, so names share a counter exactly when
        // their whole basis agrees.
        unsigned& number = next.try_emplace(std::string(reinterpret_cast<const char*>(&basis), sizeof basis), 1u)
                               .first->second;
        char alias[12];
        // The number advances on a taken alias too, so the next name with this basis goes on from
        // there instead of trying it again.
        do alias_of(basis, number++, alias);
        while (!taken.insert(text_of(alias)).second);
        listed[i] = text_of(alias);
    }
    return listed;
}

TEST(ListedNames, FollowTheRuleOnRandomDirectories) {
    const char* parts[] = {"a", "A", "b", "~", "~1", "~2", ".", "txt", "TXT", "report", "Report-20", "abcdef",
                           "abcdeg", "\xe6\x97\xa5", "\xe8\xa1\xa8", "x", "_", " ", "1", "9",
                           "\xe2\x88\x92", "\xef\xbc\x8d", "\xef\xbd\x81", "longname", ".htm"};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::set<std::string> unique;
        // Every tenth round allows up to 300 names, enough for bases to run past nine; the others
        // stay at 30 or fewer.
        int size = 1 + static_cast<int>(random() % (round % 10 == 0 ? 300 : 30));
        for (int i = 0; i < size; ++i) {
            std::string name;
            for (int k = 1 + static_cast<int>(random() % 5); k > 0; --k) name += parts[random() % std::size(parts)];
            unique.insert(name);
        }
        std::vector<std::string> names(unique.begin(), unique.end());
        // The set hands the names out sorted; shuffling them shows that the result does not depend
        // on the order of the input.
        std::shuffle(names.begin(), names.end(), random);
        ASSERT_EQ(listed_names(names), reference(names)) << "round " << round;
    }
}

TEST(ListedNames, BasesThatMeetPastNine) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("abcdef-part-" + std::to_string(i) + ".txt");
        names.push_back("abcdeg-part-" + std::to_string(i) + ".txt");
    }
    names.push_back("ABCDE~11.TXT");  // a name that is an alias already
    std::vector<std::string> listed = listed_names(names);
    EXPECT_EQ(listed, reference(names));
    std::set<std::string> seen(listed.begin(), listed.end());
    EXPECT_EQ(seen.size(), listed.size());
    // The abcdef names sort first and take ABCDEF~1 to ~9, then ABCDE~10. ABCDE~11 belongs to the
    // name pushed last, because own forms are given out first, so the next one gets ABCDE~12.
    EXPECT_TRUE(seen.count("ABCDE~10.TXT") && seen.count("ABCDE~12.TXT"));
}

TEST(ListedNames, SlotsComeBackInTwoRunsInListedOrder) {
    std::string block;
    std::vector<NameSlot> slots;
    for (const char* name : {"zeta.txt", "Alpha", "a b.txt", "\xe6\x97\xa5.txt", "ALPHA", "beta"}) {
        // A slot stores an offset, here 0, 9, 15 and so on, because the block may move in memory
        // while it grows.
        slots.push_back({static_cast<std::uint32_t>(block.size()), {}});
        block += name;
        block += '\0';
    }
    // The returned count is where the second run begins; it is made signed for the iterator
    // arithmetic below.
    auto split = static_cast<std::ptrdiff_t>(assign_listed_names(block.data(), slots.data(), slots.size()));
    auto before = [](const NameSlot& a, const NameSlot& b) { return listed_before(a, b); };
    ASSERT_TRUE(std::is_sorted(slots.begin(), slots.begin() + split, before));
    ASSERT_TRUE(std::is_sorted(slots.begin() + split, slots.end(), before));
    std::vector<NameSlot> merged;
    std::merge(slots.begin(), slots.begin() + split, slots.begin() + split, slots.end(), std::back_inserter(merged),
               before);
    std::vector<std::string> order;
    for (const NameSlot& slot : merged) order.push_back(text_of(slot.listed));
    EXPECT_EQ(order, (std::vector<std::string>{"AB~1.TXT", "ALPHA", "ALPHA~1", "BETA", "ZETA.TXT", "\x93\xfa.TXT"}));
}

}  // namespace
