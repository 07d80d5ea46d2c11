// Start-up and shut-down, the settings file QXSET.ENV and the critical-error guard.
#include "app/lifecycle.hpp"

#include <cstdio>
#include <cstring>

#include "app/main_screen.hpp"
#include "app/option_block.hpp"
#include "console/text_out.hpp"
#include "exchange/exe_read.hpp"
#include "launcher/directory.hpp"
#include "launcher/selector.hpp"
#include "platform/cp932_bytes.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/dos_files.hpp"

char run_path[256];
std::int16_t settings_not_loaded;
const char kept_settings_suffix[] = ".bad";
volatile std::int16_t critical_error_flag;
char start_dir[256];
std::int16_t start_drive;

void critical_error_handler() { critical_error_flag = -1; }

void install_critical_error_guard() { dos_set_critical_error_handler(critical_error_handler); }

void prepare_console() {
    console_print("\x1b[2J");
    console_print("\x1b[>1h");
    console_print("\x1b[>5h");
    install_critical_error_guard();
    refresh_cwd();
    std::memcpy(start_dir, cwd_path, sizeof start_dir);
    start_drive = drive_index;
}

void make_run_path(const char* program_path) {
    std::memset(run_path, 0, sizeof run_path);
    // A program path that does not fit would be cut inside a parent
    // directory's name: it names no settings file at all (nothing is read,
    // and the save fails), rather than one somewhere else.
    if (std::strlen(program_path) < sizeof run_path) {
        std::strcpy(run_path, program_path);
        char* last = last_backslash(run_path);
        if (last) last[1] = '\0';
        else run_path[0] = '\0';
        // The settings file name must fit behind the directory.
        if (std::strlen(run_path) + std::strlen("QXSET.ENV") < sizeof run_path) std::strcat(run_path, "QXSET.ENV");
        else run_path[0] = '\0';
    }
    char trace[300];
    std::snprintf(trace, sizeof trace, "run_path = %s\n", run_path);
    console_print(trace);
}

void load_settings() {
    int handle = -1;
    bool present = dos_exists(run_path) == 0;
    if (present) handle = dos_open(run_path, dos_read_only);
    settings_not_loaded = present && handle < 0;
    if (handle < 0) {
        for (OptionBlock& slot : presets) std::memcpy(&slot, &current_options, sizeof(OptionBlock));
        return;
    }
    // Whatever is present is taken; a short file leaves the rest as it was.
    int got_presets = dos_read(handle, presets, sizeof(PresetTable));
    int got_current = dos_read(handle, &current_options, sizeof(OptionBlock));
    char more;
    settings_not_loaded = got_presets != static_cast<int>(sizeof(PresetTable)) ||
                          got_current != static_cast<int>(sizeof(OptionBlock)) || dos_read(handle, &more, 1) != 0;
    dos_close(handle);
}

int save_settings() {
    int handle = dos_create_replacement(run_path);
    if (handle < 0) return -1;
    if (dos_write(handle, presets, sizeof(PresetTable)) != static_cast<int>(sizeof(PresetTable)) ||
        dos_write(handle, &current_options, sizeof(OptionBlock)) != static_cast<int>(sizeof(OptionBlock))) {
        dos_discard_replacement(handle);
        return -1;
    }
    // A file that was not taken whole is kept beside the new one, not lost.
    int committed = settings_not_loaded ? dos_commit_replacement_keeping(handle, kept_settings_suffix)
                                        : dos_commit_replacement(handle);
    return committed == 0 ? 0 : -1;
}

void reset_program_state() {
    std::memcpy(&current_options, &builtin_options, sizeof(OptionBlock));
    std::memset(presets, 0, sizeof presets);
    std::memset(run_path, 0, sizeof run_path);
    settings_not_loaded = 0;
    critical_error_flag = 0;
    std::memset(start_dir, 0, sizeof start_dir);
    start_drive = 0;
    std::memset(target_path, 0, sizeof target_path);
    std::strcpy(target_path, "QXW.EXE");
    std::memset(target_version, 0, sizeof target_version);
    std::strcpy(target_version, "----");
    version_mismatch = 0;
    std::memset(file_table, 0, sizeof file_table);
    entry_count = 0;
    start_cursor = 0;
    std::memset(cwd_path, 0, sizeof cwd_path);
    drive_index = 0;
    std::memset(remembered_dir, 0, sizeof remembered_dir);
    marked_count = 0;
}

int qxset_main(int argc, char** argv) {
    (void)argc;
    reset_program_state();
    prepare_console();
    make_run_path(argv[0] ? argv[0] : "");
    load_settings();
    draw_main_frame();
    draw_form_page(page_main);
    show_page_fields(0, page_main);
    command_loop();
    int saved = save_settings();
    console_print("\x1b[2J");
    console_print("\x1b[>1l");
    console_print("\x1b[>5l");
    console_print("\x1b[0m");
    if (saved != 0) console_print("QXSET.ENV Write error!\n");
    return 0;
}
