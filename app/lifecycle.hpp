// Start-up and shut-down, the settings file QXSET.ENV and the critical-error guard.
#pragma once
#include <cstdint>

extern char run_path[256];
// QXSET.ENV was there at start-up but not taken whole (not readable, or not
// exactly presets and current block): F10 keeps it as QXSET.ENV.bad.
extern std::int16_t settings_not_loaded;
extern const char kept_settings_suffix[];
extern volatile std::int16_t critical_error_flag;
extern char start_dir[256];
extern std::int16_t start_drive;

void prepare_console();
void make_run_path(const char* program_path);
void load_settings();
int save_settings();
void install_critical_error_guard();
void critical_error_handler();

// Sets every global of the system to its value at program load.
void reset_program_state();
// The program: argv[0] is its own path in DOS form. Returns the exit status.
int qxset_main(int argc, char** argv);
