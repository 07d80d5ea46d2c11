// F8 store and F9 recall: which keys pick a slot, the confirmation box, what is
// copied, and what load_defaults leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "app/main_screen.hpp"
#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "exchange/presets.hpp"
#include "platform/sim/sim.hpp"

namespace {

// Every byte of slot k is 0x10 * (k + 1) + its offset's low nibble; the current
// record holds a different pattern.
void fill_pattern(OptionBlock& block, unsigned seed) {
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    // Byte i is seed + 7 * i, cut to 8 bits: seed 0x10 gives 0x10, 0x17, 0x1E. The six seeds in
    // use differ, so any two records differ at every offset and a copy from the wrong slot, or a
    // partial one, shows.
    for (unsigned i = 0; i < sizeof block; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool same(const OptionBlock& a, const OptionBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Presets : public ::testing::Test {
protected:
    // Fills the five presets and the current record with distinct patterns, keeps copies, then
    // draws the main page and records its rows. Tests that loop call it again by hand, so that
    // each pass starts from the same state.
    void SetUp() override {
        sim::reset();
        for (int k = 0; k < 5; ++k) fill_pattern(presets[k], 0x10u * (k + 1));
        fill_pattern(current_options, 0x99);
        std::memcpy(saved_presets, presets, sizeof presets);
        std::memcpy(&saved_current, &current_options, sizeof saved_current);
        draw_main_frame();
        draw_form_page(page_main);
        show_page_fields(0, page_main);
        // Must come after the three drawing calls: these rows are what the commands have to put
        // back.
        for (int r = 0; r < 25; ++r) screen_before[r] = sim::row(r);
    }
    // current_options is global, so the pattern would otherwise be seen by tests that run later.
    void TearDown() override { current_options = builtin_options; }

    bool presets_unchanged() const { return std::memcmp(presets, saved_presets, sizeof presets) == 0; }
    // Compares the characters of all 25 rows; colours and reverse are not part of it.
    void expect_screen_as_before() const {
        for (int r = 0; r < 25; ++r) EXPECT_EQ(sim::row(r), screen_before[r]) << "row " << r;
    }

    PresetTable saved_presets;
    OptionBlock saved_current;
    std::string screen_before[25];
};

TEST_F(Presets, StoreShowsItsKeyBarAndTheConfirmationBox) {
    sim::push_key(key_f(3));
    // With F3 alone the script runs out while the box waits for its answer, so run returns true
    // and the box is still on the screen to be read.
    EXPECT_TRUE(sim::run([] { store_preset(0, page_main); }));
    const char* labels[10] = {"設定１"_sj, "設定２"_sj, "設定３"_sj, "設定４"_sj, "設定５"_sj,
                              "      ",    "      ",    "      ",    "      ",    " 中止 "_sj};
    int columns[10] = {2, 9, 16, 23, 32, 39, 46, 53, 62, 69};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(sim::text_at(columns[i], 24, 6), labels[i]) << i;
        EXPECT_TRUE(sim::cell(columns[i], 24).reverse);
        EXPECT_EQ(sim::cell(columns[i], 24).colour, 7);
    }
    EXPECT_EQ(sim::text_at(20, 10, 40), std::string("┏━━━━━━━━━━━━━━━━━━┓"_sj));
    EXPECT_EQ(sim::text_at(20, 11, 40), std::string("┃設定３に書き込みますよろしいですか。┃"_sj));
    EXPECT_EQ(sim::text_at(20, 12, 40), std::string("┃              Yes / No [Y]          ┃"_sj));
    EXPECT_EQ(sim::text_at(20, 13, 40), std::string("┗━━━━━━━━━━━━━━━━━━┛"_sj));
    EXPECT_EQ(sim::cell(20, 10).colour, 7);
    EXPECT_FALSE(sim::cell(20, 10).reverse);
    // Column 46 is the Y between the brackets: the box starts at 20, its border takes two columns,
    // then come 14 spaces and the ten characters "Yes / No [".
    EXPECT_TRUE(sim::cell(46, 12).reverse);
    EXPECT_EQ(sim::cell(46, 12).colour, 3);
}

TEST_F(Presets, StoreAnsweredNoThenCancelledChangesNothing) {
    for (std::uint16_t cancel : {key_f(10), key_esc}) {
        SetUp();
        // Answering N does not end the command but goes back to choosing a slot, so a cancel key
        // is needed after it.
        sim::push_keys({key_f(3), key_word(0x31, 'N'), key_enter, cancel});
        store_preset(0, page_main);
        EXPECT_TRUE(presets_unchanged());
        EXPECT_TRUE(same(current_options, saved_current));
        // The box is gone, the page and its fields are back, so is the main bar.
        expect_screen_as_before();
    }
}

TEST_F(Presets, StoreAfterNoMayPickAnotherSlot) {
    // F1 is answered N, then F5 is confirmed by Enter alone, since the box offers Y. Slot 4 must
    // change and slot 0 must not.
    sim::push_keys({key_f(1), key_word(0x31, 'N'), key_enter, key_f(5), key_enter});
    store_preset(0, page_main);
    EXPECT_TRUE(same(presets[4], current_options));
    EXPECT_TRUE(same(presets[0], saved_presets[0]));
    expect_screen_as_before();
}

TEST_F(Presets, StoreYesCopiesTheWholeRecord) {
    for (int slot = 0; slot < 5; ++slot) {
        SetUp();
        sim::push_keys({key_f(slot + 1), key_enter});
        store_preset(0, page_main);
        EXPECT_TRUE(same(presets[slot], current_options)) << slot;  // all 422 bytes
        // The other four slots are checked as well, so a copy that runs past its 422 bytes is
        // noticed.
        for (int k = 0; k < 5; ++k) {
            if (k != slot) {
                EXPECT_TRUE(same(presets[k], saved_presets[k])) << k;
            }
        }
        EXPECT_TRUE(same(current_options, saved_current));
        expect_screen_as_before();
    }
}

// Keys each command ignores: F-keys with Shift or Ctrl, as a standard BIOS
// reports them (scan codes of their own) and as F1-F10 with the flag held.
void push_modified_function_keys() {
    // Pushes 40 keys, four for each function key, as a caller must ignore both ways in which a
    // held key can show.
    for (int n = 1; n <= 10; ++n) {
        sim::push_key(key_shift_f(n));
        sim::push_key(key_ctrl_f(n));
        sim::push_key(key_f(n), shift_left);
        sim::push_key(key_f(n), shift_ctrl);
    }
}

TEST_F(Presets, StoreIgnoresF6ToF9AndModifiedFunctionKeys) {
    sim::push_keys({key_f(6), key_f(7), key_f(8), key_f(9)});
    push_modified_function_keys();
    // If one of these keys were taken as a choice or a cancel, the command would return or show
    // its box. Running dry with no keys left proves that they were read and passed over.
    EXPECT_TRUE(sim::run([] { store_preset(0, page_main); }));
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_TRUE(presets_unchanged());
    EXPECT_EQ(sim::text_at(20, 10, 40), screen_before[10].substr(20, 40));  // no box
}

TEST_F(Presets, RecallIgnoresF6ToF8AndModifiedFunctionKeys) {
    // F9 is not in this list, because in this command it recalls the defaults, as the label
    // checked below says.
    sim::push_keys({key_f(6), key_f(7), key_f(8)});
    push_modified_function_keys();
    EXPECT_TRUE(sim::run([] { recall_preset(); }));
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_TRUE(same(current_options, saved_current));
    EXPECT_EQ(sim::text_at(62, 24, 6), std::string("初期値"_sj));
}

TEST_F(Presets, RecallCopiesASlotAtOnce) {
    for (int slot = 0; slot < 5; ++slot) {
        SetUp();
        sim::push_key(key_f(slot + 1));
        // One key is enough: recalling asks for no confirmation, so the call returns by itself
        // without a second key.
        recall_preset();
        EXPECT_TRUE(same(current_options, presets[slot])) << slot;
        EXPECT_TRUE(presets_unchanged());
        EXPECT_EQ(sim::row(24), screen_before[24]);
    }
}

TEST_F(Presets, RecallCancelledChangesNothing) {
    for (std::uint16_t cancel : {key_f(10), key_esc}) {
        SetUp();
        sim::push_key(cancel);
        recall_preset();
        EXPECT_TRUE(same(current_options, saved_current));
        EXPECT_EQ(sim::row(24), screen_before[24]);
    }
}

// Offsets load_defaults leaves alone: the two angles and the reserved words.
bool kept_word(unsigned offset) {
    // Each kept member is a 16-bit word, so its offset and the one after it are both kept.
    for (std::size_t kept : {offsetof(OptionBlock, slant_angle), offsetof(OptionBlock, rotation_angle),
                             offsetof(OptionBlock, reserved_12), offsetof(OptionBlock, reserved_28),
                             offsetof(OptionBlock, reserved_68)})
        if (offset == kept || offset == kept + 1) return true;
    return false;
}

TEST_F(Presets, RecallOfDefaultsKeepsAnglesReservedWordsAndTextRemnants) {
    current_options.slant_angle = 30;
    current_options.rotation_angle = 90;
    // The copy has to be taken again after the two angles are set, or the comparison below would
    // expect the pattern's bytes there.
    std::memcpy(&saved_current, &current_options, sizeof saved_current);
    sim::push_key(key_f(9));
    recall_preset();
    const auto* now = reinterpret_cast<const unsigned char*>(&current_options);
    const auto* before = reinterpret_cast<const unsigned char*>(&saved_current);
    const auto* builtin = reinterpret_cast<const unsigned char*>(&builtin_options);
    for (unsigned i = 0; i < sizeof(OptionBlock); ++i) {
        bool keeps = kept_word(i);
        if (i >= offsetof(OptionBlock, headings)) {
            // Headings begin at offset 70 and take 44 bytes each: two words, then 40 bytes of
            // text. The first text has 17 characters, so its bytes 4 to 20 and the zero at 21 are
            // copied, and offsets 92 to 113 keep what they held.
            unsigned entry = (i - 70) / 44, at = (i - 70) % 44;
            // A text is copied with its terminating zero; bytes after it stay.
            keeps = at >= 4 && at - 4 > std::strlen(builtin_options.headings[entry].text);
        }
        EXPECT_EQ(now[i], keeps ? before[i] : builtin[i]) << "offset " << i;
    }
    EXPECT_EQ(current_options.slant_angle, 30);
    EXPECT_EQ(current_options.rotation_angle, 90);
}

TEST_F(Presets, TheAnglesSurviveTheDefaultsOnTheSubPage) {
    current_options = builtin_options;
    current_options.slant_angle = 30;
    current_options.rotation_angle = 90;
    // The margin is changed as well, so its return to 10 shows that the defaults really were
    // loaded while the angles stayed.
    current_options.left_margin = 44;
    sim::push_key(key_f(9));
    recall_preset();
    draw_form_page(page_sub);
    show_page_fields(16, page_sub);
    EXPECT_EQ(sim::text_at(25, 4, 4), "[10]");
    EXPECT_EQ(sim::text_at(65, 4, 5), "[ 30]");
    EXPECT_EQ(sim::text_at(65, 6, 5), "[ 90]");
}

}  // namespace
