// Clusters of several code points: their NFC form (ICU's normaliser,
// leaving out the characters NFC would replace one for one) and their cells.
#include "printer/layout/clusters.hpp"

#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

namespace {

// NFC over every character but those with a full composition exclusion
// (singletons such as U+F929 or U+212B, which NFC would rewrite though
// nothing composes), built once.
const UNormalizer2* composer() {
    static const UNormalizer2* normalizer = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
        static const UChar pattern[] = u"[:^Full_Composition_Exclusion:]";
        USet* set = uset_openPattern(pattern, -1, &status);
        if (U_FAILURE(status)) return static_cast<const UNormalizer2*>(nullptr);
        uset_freeze(set);
        // The filtered normaliser keeps the set for its life: the whole run.
        return static_cast<const UNormalizer2*>(unorm2_openFiltered(nfc, set, &status));
    }();
    return normalizer;
}

}  // namespace

std::size_t compose_cluster(char32_t* cps, std::size_t count) {
    const UNormalizer2* nfc = composer();
    if (nfc == nullptr || count < 2) return count;
    UChar in[2 * cluster_capacity], out[2 * cluster_capacity];
    int32_t length = 0;
    for (std::size_t i = 0; i < count && i < cluster_capacity; ++i) U16_APPEND_UNSAFE(in, length, cps[i]);
    UErrorCode status = U_ZERO_ERROR;
    int32_t made = unorm2_normalize(nfc, in, length, out, static_cast<int32_t>(2 * cluster_capacity), &status);
    if (U_FAILURE(status)) return count;
    std::size_t n = 0;
    for (int32_t i = 0; i < made && n < cluster_capacity;) {
        UChar32 c;
        U16_NEXT(out, i, made, c);
        cps[n++] = static_cast<char32_t>(c);
    }
    return n;
}

unsigned cluster_cells(const DecodeTables& t, const char32_t* cps, std::size_t count) {
    CharInfo base = char_info(t, cps[0]);
    if (count > 1 && break_class(base) == break_regional && break_class(char_info(t, cps[1])) == break_regional)
        return 2;
    for (std::size_t i = 1; i < count; ++i)
        if (cps[i] == 0xFE0F) return 2;
    return cps[0] < 0x80 ? 1 : info_cells(base);
}
