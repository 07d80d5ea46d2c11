// Host names composed through ICU's NFC, where the composed name is the
// better CP932 name: each segment NFC changes (a character and the marks
// that compose with it) takes its composed text, unless every character of
// the segment as written has a CP932 form of its own. libicuuc is opened the
// first time a name needs composing, so a utility that meets only composed
// names never loads it; where it cannot be opened, names stay as written.
#include "platform/host/files/composed_name.hpp"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <string>

#include "platform/cp932_lookup.hpp"
#include "platform/shared_library.hpp"

// The name a function of ICU's C interface has in the library: the headers
// rename each one with the library's version (unorm2_normalize_72).
#define QXSET_ICU_NAME(function) QXSET_ICU_NAME_TEXT(function)
#define QXSET_ICU_NAME_TEXT(function) #function
#define QXSET_ICU_SONAME(major) QXSET_ICU_NAME_TEXT(major)

namespace {

struct Icu {
    decltype(&unorm2_getNFCInstance) get_nfc = nullptr;
    decltype(&unorm2_isNormalized) is_normalized = nullptr;
    decltype(&unorm2_normalize) normalize = nullptr;
    decltype(&unorm2_hasBoundaryBefore) boundary_before = nullptr;
    const UNormalizer2* nfc = nullptr;
};

// ICU's composer, opened on the first call; nullptr where it cannot be.
const Icu* composer() {
    static const Icu* opened = [] () -> const Icu* {
        static Icu found;
        std::string reason;
        void* library = library_open("libicuuc.so." QXSET_ICU_SONAME(U_ICU_VERSION_MAJOR_NUM), reason);
        if (!library || !library_function(library, QXSET_ICU_NAME(unorm2_getNFCInstance), found.get_nfc, reason) ||
            !library_function(library, QXSET_ICU_NAME(unorm2_isNormalized), found.is_normalized, reason) ||
            !library_function(library, QXSET_ICU_NAME(unorm2_normalize), found.normalize, reason) ||
            !library_function(library, QXSET_ICU_NAME(unorm2_hasBoundaryBefore), found.boundary_before, reason))
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        found.nfc = found.get_nfc(&status);
        return U_SUCCESS(status) ? &found : nullptr;
    }();
    return opened;
}

std::u16string utf16_of(const char* text, std::int32_t from, std::int32_t to) {
    std::u16string out;
    for (std::int32_t i = from; i < to;) {
        UChar32 c;
        U8_NEXT(text, i, to, c);
        if (c < 0) c = 0xFFFD;
        if (c <= 0xFFFF) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

void append_utf8(std::string& out, const UChar* text, std::int32_t length) {
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        char bytes[4];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        out.append(bytes, static_cast<std::size_t>(n));
    }
}

bool is_normalized(const Icu& icu, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    UBool yes = icu.is_normalized(icu.nfc, reinterpret_cast<const UChar*>(text.data()),
                                  static_cast<std::int32_t>(text.size()), &status);
    return U_FAILURE(status) || yes;
}

// Whether every character of text[from, to) has a CP932 form.
bool all_in_cp932(const char* text, std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to;) {
        UChar32 c;
        U8_NEXT(text, i, to, c);
        if (c < 0 || cp932_code_of(static_cast<char32_t>(c)) < 0) return false;
    }
    return true;
}

// text[from, to) as it is, or composed where that is the better CP932 name.
void append_segment(const Icu& icu, std::string& out, const char* text, std::int32_t from, std::int32_t to) {
    std::u16string segment = utf16_of(text, from, to);
    if (!is_normalized(icu, segment) && !all_in_cp932(text, from, to)) {
        UChar composed[64];
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length = icu.normalize(icu.nfc, reinterpret_cast<const UChar*>(segment.data()),
                                            static_cast<std::int32_t>(segment.size()), composed, 64, &status);
        if (U_SUCCESS(status)) {
            append_utf8(out, composed, length);
            return;
        }
    }
    out.append(text + from, static_cast<std::size_t>(to - from));
}

}  // namespace

bool composed_name(std::string_view host_name, std::string* composed) {
    const Icu* nfc = composer();
    if (!nfc) return false;
    const char* text = host_name.data();
    const auto size = static_cast<std::int32_t>(host_name.size());
    if (is_normalized(*nfc, utf16_of(text, 0, size))) return false;
    // Segments start where NFC has a boundary: at a byte that is not UTF-8
    // (kept as it is) and before a character that nothing composes into.
    std::string out;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < size;) {
        std::int32_t at = i;
        UChar32 c;
        U8_NEXT(text, i, size, c);
        if (at > start && (c < 0 || nfc->boundary_before(nfc->nfc, c))) {
            append_segment(*nfc, out, text, start, at);
            start = at;
        }
        if (c < 0) {
            out.append(text + at, static_cast<std::size_t>(i - at));
            start = i;
        }
    }
    if (start < size) append_segment(*nfc, out, text, start, size);
    if (out == host_name) return false;
    *composed = std::move(out);
    return true;
}
