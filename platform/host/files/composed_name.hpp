// Host names composed before they are put into CP932: a name written in
// decomposed form (か followed by U+3099 COMBINING KATAKANA-HIRAGANA VOICED
// SOUND MARK, as some systems write names) is read as the characters it
// stands for (が).
#pragma once
#include <string>
#include <string_view>

// The composed form of a UTF-8 host name: its NFC, except that a character
// with a CP932 form stays as it is (NFC would put others for the ANGSTROM
// SIGN and the CJK compatibility ideographs of CP932); bytes that are not
// UTF-8 stay as they are. False, and `composed` untouched, when that is the
// name itself, which a name already in NFC is told to be by a quick check.
// Only a character from U+0300 up that has no CP932 form can change with its
// name (every character CP932 has but those above is its own NFC), so the
// conversions ask only when they meet one.
bool composed_name(std::string_view host_name, std::string* composed);
