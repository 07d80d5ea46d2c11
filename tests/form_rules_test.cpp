// The form's rules: the slant's refused arcs at both ends, and every rule's
// two uses (testing a value, bringing a value to the nearest allowed) agreeing
// with each other and with the width of the field's box.
#include <gtest/gtest.h>

#include <set>

#include "app/form_rules.hpp"
#include "editor/fields.hpp"

namespace {

TEST(FormRules, SlantAtBothEndsOfEveryRefusedArc) {
    struct {
        unsigned angle;
        bool allowed;
        unsigned nearest;
    } cases[] = {
        {0, true, 0},       {60, true, 60},     {61, false, 60},    {89, false, 60},    {90, false, 120},
        {91, false, 120},   {119, false, 120},  {120, true, 120},   {240, true, 240},   {241, false, 240},
        {269, false, 240},  {270, false, 300},  {271, false, 300},  {299, false, 300},  {300, true, 300},
        {360, true, 360},   {361, false, 360},  {65535, false, 360},
    };
    for (auto& c : cases) {
        EXPECT_EQ(slant_allowed(c.angle), c.allowed) << c.angle;
        EXPECT_EQ(nearest_slant(static_cast<std::uint16_t>(c.angle)), c.nearest) << c.angle;
    }
}

// A value the rule lets through is left as it is; any other is brought to
// one it lets through; and the box of the field holds the highest value.
TEST(FormRules, EveryRuleTestsWhatItBringsValuesTo) {
    std::set<std::size_t> offsets;
    for (int field = 0; field < form_field_count; ++field) {
        const FormRule& rule = form_rule(field);
        EXPECT_TRUE(offsets.insert(rule.offset).second) << "field " << field << " shares its word";
        EXPECT_EQ(form_rule_at(rule.offset), &rule) << field;
        unsigned box = 1;
        for (int i = 0; i < field_place(field)->width; ++i) box *= 10;
        EXPECT_LT(rule.high, box) << "field " << field << " cannot show its highest value";
        for (unsigned v : {0u, rule.low - 1u, unsigned{rule.low}, rule.low + 1u, rule.high - 1u, unsigned{rule.high},
                           rule.high + 1u, 65535u}) {
            auto word = static_cast<std::uint16_t>(v);
            std::uint16_t nearest = nearest_allowed(rule, word);
            EXPECT_TRUE(rule_holds(rule, nearest)) << "field " << field << " value " << word;
            if (rule_holds(rule, word)) {
                EXPECT_EQ(nearest, word) << "field " << field;
            }
        }
    }
    EXPECT_EQ(form_rule_at(offsetof(OptionBlock, reserved_12)), nullptr);
}

}  // namespace
