// Host names composed through ICU's NFC, where the composed name is the
// better CP932 name: every span NFC changes takes the composed text, unless
// each character of the span as written has a CP932 form of its own.
#include "platform/host/files/composed_name.hpp"

#include <unicode/bytestream.h>
#include <unicode/edits.h>
#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/cp932_lookup.hpp"

namespace {

// Whether every character of text[from, to) has a CP932 form.
bool all_in_cp932(const char* text, std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to;) {
        UChar32 c;
        U8_NEXT(text, i, to, c);
        if (c < 0 || cp932_code_of(static_cast<char32_t>(c)) < 0) return false;
    }
    return true;
}

}  // namespace

bool composed_name(std::string_view host_name, std::string* composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::StringPiece name(host_name.data(), static_cast<std::int32_t>(host_name.size()));
    if (U_FAILURE(status) || nfc->isNormalizedUTF8(name, status) || U_FAILURE(status)) return false;
    std::string normal;
    icu::StringByteSink<std::string> sink(&normal);
    icu::Edits edits;
    nfc->normalizeUTF8(0, name, sink, &edits, status);
    if (U_FAILURE(status)) return false;
    std::string out;
    for (icu::Edits::Iterator span = edits.getFineIterator(); span.next(status);) {
        std::int32_t from = span.sourceIndex(), to = from + span.oldLength();
        if (!span.hasChange() || all_in_cp932(host_name.data(), from, to))
            out.append(host_name, static_cast<std::size_t>(from), static_cast<std::size_t>(span.oldLength()));
        else
            out.append(normal, static_cast<std::size_t>(span.destinationIndex()), static_cast<std::size_t>(span.newLength()));
    }
    if (U_FAILURE(status) || out == host_name) return false;
    *composed = std::move(out);
    return true;
}
