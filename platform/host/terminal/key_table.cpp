// The key sequences the current terminal's terminfo entry names, standard and
// extended (xterm's kUP2 ... kDC7), as a table for the key decoder.
#include "platform/host/terminal/key_table.hpp"

#include "platform/host/terminal/terminfo_text.hpp"

#include <cstdio>

// Rebuilds the table from the terminal's own descriptions in three passes: the standard key names,
// the numbered function keys and the names with a modifier number. Everything goes through
// key_table_add, which skips absent names and keeps the first meaning of a repeated sequence, so
// earlier passes take precedence over later ones. The count is reset first, which lets the table
// be filled again.
void key_table_from_terminfo(KeyTable& table) {
    table.count = 0;
    struct Named { const char* name; NamedKey key; unsigned modifiers; };
    static constexpr Named standard[] = {
        {"kcuu1", NamedKey::up, 0},         {"kcud1", NamedKey::down, 0},      {"kcub1", NamedKey::left, 0},
        {"kcuf1", NamedKey::right, 0},      {"khome", NamedKey::home, 0},      {"kend", NamedKey::end, 0},
        {"kpp", NamedKey::page_up, 0},      {"knp", NamedKey::page_down, 0},   {"kich1", NamedKey::insert, 0},
        {"kdch1", NamedKey::del, 0},        {"kent", NamedKey::keypad_enter, 0}, {"kcbt", NamedKey::back_tab, 0},
        {"kri", NamedKey::up, modifier_shift},    {"kind", NamedKey::down, modifier_shift},
        {"kLFT", NamedKey::left, modifier_shift}, {"kRIT", NamedKey::right, modifier_shift},
        {"kHOM", NamedKey::home, modifier_shift}, {"kEND", NamedKey::end, modifier_shift},
        {"kPRV", NamedKey::page_up, modifier_shift}, {"kNXT", NamedKey::page_down, modifier_shift},
        {"kIC", NamedKey::insert, modifier_shift},   {"kDC", NamedKey::del, modifier_shift},
        {"kUP", NamedKey::up, modifier_shift},       {"kDN", NamedKey::down, modifier_shift},
    };
    for (const Named& n : standard) key_table_add(table, terminfo_string(n.name), n.key, n.modifiers);

    // kf1-kf12 plain; each further dozen adds Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
    static constexpr unsigned dozen_modifiers[] = {0, modifier_shift, modifier_ctrl, modifier_ctrl | modifier_shift,
                                                   modifier_alt, modifier_alt | modifier_shift};
    // For kf29, 28 % 12 is 4 and 28 / 12 is 2: Ctrl+F5. The last, kf63, has modifier index 5 and
    // is Alt+Shift+F3, so raising the limit past 72 would need more modifiers.
    for (int n = 1; n <= 63; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "kf%d", n);
        int f = (n - 1) % 12;
        // Relies on f1 to f12 being consecutive in NamedKey.
        key_table_add(table, terminfo_string(name), static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + f),
                      dozen_modifiers[(n - 1) / 12]);
    }

    // Extended names: the xterm modifier number 2-8 after the key's name.
    struct Extended { const char* stem; NamedKey key; };
    static constexpr Extended extended[] = {
        {"kUP", NamedKey::up},     {"kDN", NamedKey::down},      {"kLFT", NamedKey::left},    {"kRIT", NamedKey::right},
        {"kHOM", NamedKey::home},  {"kEND", NamedKey::end},      {"kPRV", NamedKey::page_up}, {"kNXT", NamedKey::page_down},
        {"kIC", NamedKey::insert}, {"kDC", NamedKey::del},
    };
    // These are at most 70 entries; with 24 standard names and 63 function keys that makes 157,
    // within the table's 200.
    for (const Extended& e : extended)
        for (int m = 2; m <= 8; ++m) {
            char name[12];
            std::snprintf(name, sizeof name, "%s%d", e.stem, m);
            // The modifier bits are the number minus one: kLFT5 gives 4, Ctrl+Left.
            key_table_add(table, terminfo_string(name), e.key, static_cast<unsigned>(m - 1));
        }
}
