// The main screen (title bar, target line, form pages, function-key bar) and
// the command loop, the only dispatcher of keys.
#include "app/main_screen.hpp"

#include <cstdio>
#include <cstring>

#include "console/keyboard.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "editor/fields.hpp"
#include "editor/heading_entry.hpp"
#include "editor/navigation.hpp"
#include "editor/number_entry.hpp"
#include "exchange/exe_read.hpp"
#include "exchange/exe_write.hpp"
#include "exchange/presets.hpp"
#include "launcher/selector.hpp"
#include "platform/cp932_bytes.hpp"

// Keys drive everything here: the loop looks at the waiting key, then takes it and acts on it,
// leaves it for an entry routine to read, or throws it away. The page and the selected field live
// in one LoopState that is passed to the handlers. Drawing goes from the back forward: the frame
// clears the screen, the page text lays down empty brackets, and the field values go into them.
// Whoever redraws a lower layer must therefore redraw those above it.
const char* const main_function_labels[10] = {
    " 読込 "_sj, " 実行 "_sj, "メイン"_sj, " サブ "_sj, " ﾍｯﾀﾞ "_sj,
    " 印刷 "_sj, "      ",    " 記憶 "_sj, " 呼出 "_sj, " 終了 "_sj,
};

namespace {

// Indexed by page, then by line. Each line carries a pair of fields, the even one on the left and
// the odd one on the right; on the heading page these are the print position and the text.
const char* const page_lines[3][8] = {
    {
        "横方向文字数           [   ]            禁則処理               [ ] 禁止   "_sj,
        "縦方向文字数           [   ]            紙方向                 [ ] 縦     "_sj,
        "文字種                 [ ] 明朝体       日付セパレータ指定     [ ] ／     "_sj,
        "タブ数                 [  ]             改頁コード処理         [ ] しない "_sj,
        "コピー枚数             [  ] 枚          ラインナンバー更新     [ ] しない "_sj,
        "コントロールコード置換 [ ] しない       ヘッダー印字           [ ] する   "_sj,
        "デリミタ印字処理       [ ] しない       ラインナンバー印字     [ ] する   "_sj,
        "用紙サイズ             [ ] Ａ４         段組み                 [ ] １段   "_sj,
    },
    {
        "レフトマージン         [  ] mm          文字角度               [   ]°    "_sj,
        "ライトマージン         [  ] mm          文字回転角度           [   ]°    "_sj,
        "トップマージン         [  ] mm          終了音の長さ           [    ]     "_sj,
        "ボトムマージン         [  ] mm          半角文字指定           [ ]        "_sj,
        "ページ連続処理         [ ] しない       偶奇打ち分け処理       [ ] しない "_sj,
        "ページ番号初期値       [    ]           シンボル属性           [   ]      "_sj,
        "文字幅率               [   ]%           文字高さ率             [   ]%     "_sj,
        "罫線文字幅率           [   ]%           罫線文字高さ率         [   ]%     "_sj,
    },
    {
        "ヘッダ１　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "ヘッダ２　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "ヘッダ３　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "ヘッダ４　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "フッタ１　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "フッタ２　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "フッタ３　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
        "フッタ４　印刷位置 [ ] 無し 内容 [                                       ]"_sj,
    },
};

// Columns of the ten labels of every function-key bar.
constexpr int function_columns[10] = {2, 9, 16, 23, 32, 39, 46, 53, 62, 69};

// The command loop's state.
struct LoopState {
    int page;
    // Counts 0-15 on the main and heading pages but 16-31 on the sub page, so it has meaning only
    // together with page.
    int current_field;
    bool quit;
};

void switch_page(LoopState& s, int page, int first_field) {
    // Asking for the page already shown changes nothing, so the selected field is not thrown back
    // to the first one.
    if (s.page == page) return;
    s.page = page;
    s.current_field = first_field;
    draw_form_page(page);
    show_page_fields(first_field, page);
}

bool is_loop_key(KeyCode key) {
    // The range tests rely on F1-F10 and the four arrows having consecutive codes. F7, whose label
    // is blank, is left out; it then goes to start_entry, which discards it except on a heading's
    // text field, where any key starts the entry.
    return (key >= key_code_f1 && key <= key_code_f10 && key != key_code_f1 + 6) ||
           (key >= key_code_right && key <= key_code_down);
}

// Acts on one of the loop's own keys, already taken from the buffer.
void act_on(LoopState& s, KeyCode key) {
    switch (key) {
    case key_code_f1:
        // The redraw that follows shows the version and path on the target line as well as the
        // field values.
        read_options_from_exe();
        show_page_fields(s.current_field, s.page);
        break;
    case key_code_f1 + 1:
        // Only an answer of 0 leads to the write; the fields are redrawn either way.
        if (ask_write_target() == 0) write_options_into_exe();
        show_page_fields(s.current_field, s.page);
        break;
    case key_code_f1 + 2: switch_page(s, page_main, 0); break;
    case key_code_f1 + 3: switch_page(s, page_sub, 16); break;
    case key_code_f1 + 4: switch_page(s, page_heading, 0); break;
    case key_code_f1 + 5:
        file_selector();
        // All three layers are drawn again, since the frame clears the screen.
        draw_main_frame();
        draw_form_page(s.page);
        show_page_fields(s.current_field, s.page);
        break;
    case key_code_f1 + 7:
        show_help(32);
        store_preset(s.current_field, s.page);
        show_page_fields(s.current_field, s.page);
        break;
    case key_code_f1 + 8:
        show_help(33);
        recall_preset();
        show_page_fields(s.current_field, s.page);
        break;
    case key_code_f10: s.quit = true; break;
    // The arrows only replace the field number. Nothing is redrawn here, so moving the highlight
    // is up to the navigation functions, which get the old field and the page.
    case key_code_up: s.current_field = field_up(s.current_field, s.page); break;
    case key_code_down: s.current_field = field_down(s.current_field, s.page); break;
    case key_code_right: s.current_field = field_right(s.current_field, s.page); break;
    case key_code_left: s.current_field = field_left(s.current_field, s.page); break;
    default: break;
    }
}

bool is_digit(KeyCode key) { return key >= '0' && key <= '9'; }

// Starts the entry the waiting key calls for; false when the key starts none.
bool start_entry(const LoopState& s, KeyCode key, KeyCode* result) {
    if (s.page != page_heading) {
        // The digit has only been peeked at, so it is still in the buffer when enter_number
        // starts.
        if (!is_digit(key)) return false;
        *result = enter_number(s.current_field);
        return true;
    }
    if (s.current_field % 2 == 0) {
        if (!is_digit(key)) return false;
        *result = enter_heading(s.current_field);
        return true;
    }
    // Enter and Esc merely open the text, so they are taken out first; left in the buffer, they
    // would be waiting for enter_heading. Any other key stays there for it.
    if (key == key_code_enter || key == key_code_esc) read_key(0);
    *result = enter_heading(s.current_field);
    return true;
}

// The key an entry handed back: Enter moves on to the next field.
void act_after_entry(LoopState& s, KeyCode result) {
    if (result == 0) result = key_code_right;
    // Only arrows, F1, F2 and F10 carry on into a command. Other codes, such as F3, end the entry
    // and do nothing more.
    switch (result) {
    case key_code_up:
    case key_code_down:
    case key_code_right:
    case key_code_left:
    case key_code_f1:
    case key_code_f1 + 1:
    case key_code_f10:
        act_on(s, result);
        return;
    default:
        return;
    }
}

// Row 2 from column 48 up to the bracket at 78: the path of QXW.EXE, or, when
// it is longer, "..." and as much of its end as fits (never half a character).
constexpr unsigned target_path_cells = 30;
void show_target_path() {
    unsigned length = static_cast<unsigned>(std::strlen(target_path));
    const char* shown = target_path;
    const char* lead = "";
    if (length > target_path_cells) {
        lead = "...";
        // The scan starts at the front because a second byte of a Shift-JIS character can look
        // like a first byte, so boundaries cannot be found from the end. With 40 bytes, from is
        // 13, and i stops at 13, or at 14 when a character straddles that point. The test of the
        // next byte keeps a lone lead byte from carrying i past the NUL.
        unsigned from = length - (target_path_cells - 3);
        unsigned i = 0;
        while (i < from) i += is_cp932_lead(static_cast<unsigned char>(target_path[i])) && target_path[i + 1] ? 2 : 1;
        shown = target_path + i;
    }
    char path[80];
    // The padding always fills the 30 cells, so a short path wipes out a longer one shown before.
    std::snprintf(path, sizeof path, "%s%-*s", lead, static_cast<int>(target_path_cells - std::strlen(lead)), shown);
    put_text(48, 2, 37, path, 0, 0);
}

}  // namespace

void draw_function_bar(const char* const labels[10]) {
    // Labels are six cells wide and seven apart, with a wider gap between the fifth and the sixth.
    for (int i = 0; i < 10; ++i) put_text(function_columns[i], 24, 37, labels[i], 1, 0);
}

void draw_main_frame() {
    console_print("\x1b[2J");
    put_text(0, 0, 36,
             "                                                                                ", 1, 0);
    put_text(14, 0, 37, "ＱＸＷ．ＥＸＥカスタマイズユーティリティ　Version 1.33"_sj, 1, 0);
    // The dashes begin at column 22 and the space in the brackets at 48, where show_page_fields
    // later puts the version and the path.
    put_text(0, 2, 37, "  ターゲット  Version ----  ターゲットファイル [                              ] "_sj, 0, 0);
    put_text(0, 20, 37,
             "--------------------------------------------------------------------------------", 0, 0);
    draw_function_bar(main_function_labels);
}

void draw_form_page(int page) {
    if (page < 0 || page > 2) return;
    // The eight lines land on rows 4, 6 and so on to 18, clear of the rule on row 20.
    for (int line = 0; line < 8; ++line) put_text(2, 4 + 2 * line, 37, page_lines[page][line], 0, 0);
}

void show_page_fields(int current_field, int page) {
    for (int k = 0; k < 16; ++k) {
        // dsp_pos knows heading fields as 100-115, while the loop counts them 0-15. With field 3
        // selected on the heading page, 103 is the one drawn as current.
        int field = page == page_sub ? 16 + k : page == page_heading ? 100 + k : k;
        int loop_field = page == page_sub ? 16 + k : k;
        int on = loop_field == current_field ? 1 : 0;
        dsp_pos(field, on, on);
    }
    put_text(22, 2, 37, target_version, 0, 0);
    show_target_path();
}

void command_loop() {
    // This must match what is already on the screen, since the loop draws nothing before the first
    // key: qxset_main shows the main page with field 0 selected.
    LoopState s{page_main, 0, false};
    while (!s.quit) {
        KeyCode key = peek_key(0);
        if (key == key_none) continue;
        if (is_loop_key(key)) {
            // The key is removed before acting, so that a command which reads the keyboard itself
            // does not meet it again.
            read_key(0);
            act_on(s, key);
            continue;
        }
        KeyCode result;
        if (start_entry(s, key, &result)) {
            act_after_entry(s, result);
            continue;
        }
        // A key nobody wants must still be taken out, or peek_key would return it forever.
        read_key(0);
    }
}
