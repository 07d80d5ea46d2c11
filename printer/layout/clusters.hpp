// Character clusters of UTF-8 text, as Unicode's text segmentation defines
// extended grapheme clusters: whether the next character continues the
// cluster being read (over the break classes of CharInfo), the NFC form of
// a cluster of several code points, and the cells a cluster takes.
#pragma once
#include <cstddef>

#include "printer/layout/text_decode.hpp"

// The code points of one cluster the layout keeps: a base and at most 31
// further ones; marks beyond them are read as part of the cluster and
// dropped.
inline constexpr std::size_t cluster_capacity = 32;

// What the rules need of the cluster read so far.
struct ClusterState {
    ClusterBreak last = break_other;
    bool pictographic = false;     // an emoji, then only extending marks
    bool zwj_after_emoji = false;  // ... then a zero width joiner: the next emoji joins
    bool regional_odd = false;     // an odd number of regional indicators so far
};

namespace cluster_detail {

inline void step(ClusterState& s, CharInfo info) {
    ClusterBreak b = break_class(info);
    s.zwj_after_emoji = b == break_zwj && s.pictographic;
    if (info & info_pictographic) s.pictographic = true;
    else if (b != break_extend) s.pictographic = false;
    s.regional_odd = b == break_regional && !s.regional_odd;
    s.last = b;
}

}  // namespace cluster_detail

inline ClusterState cluster_start(CharInfo info) {
    ClusterState s;
    cluster_detail::step(s, info);
    return s;
}

// True when a character of `info` belongs to the cluster read so far (no
// boundary before it); the state then takes it in.
inline bool continues_cluster(ClusterState& s, CharInfo info) {
    ClusterBreak a = s.last, b = break_class(info);
    bool joins;
    if (a == break_control || a == break_cr || a == break_lf || b == break_control || b == break_cr ||
        b == break_lf)
        joins = false;
    else if (b == break_extend || b == break_zwj || b == break_spacing_mark || a == break_prepend)
        joins = true;
    else if (a == break_l)
        joins = b == break_l || b == break_v || b == break_lv || b == break_lvt;
    else if (a == break_lv || a == break_v)
        joins = b == break_v || b == break_t;
    else if (a == break_lvt || a == break_t)
        joins = b == break_t;
    else if (a == break_zwj)
        joins = s.zwj_after_emoji && (info & info_pictographic);
    else
        joins = a == break_regional && b == break_regional && s.regional_odd;
    if (joins) cluster_detail::step(s, info);
    return joins;
}

// Brings the `count` code points of a cluster to NFC in place (a base and
// a mark that compose become one code point); returns how many there are
// now. Characters that NFC would replace one for one (a CJK compatibility
// ideograph, the angstrom sign) are kept as they are: a font draws them as
// their own shapes.
std::size_t compose_cluster(char32_t* cps, std::size_t count);

// The cells of a cluster of `count` code points after NFC, its base first:
// the base's, but 2 for an emoji shown as a picture (a variation selector
// 16 in it) and for a flag (two regional indicators).
unsigned cluster_cells(const DecodeTables& t, const char32_t* cps, std::size_t count);
