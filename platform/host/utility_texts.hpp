// The utility's own texts, apart from the screen's fixed Japanese ones: the
// answers on the command line and the notice of a terminal too small. Each is
// in English and is the msgid of its Japanese in po/ja.po: change one and
// the catalogue with it. %1 stands for the argument put in.
#pragma once

inline constexpr const char* usage_line = "Usage: qxset [--help | --version]\n";

// --help: after the usage line.
inline constexpr const char* help_text =
    "\n"
    "A full-screen customisation utility for the text printing program QXW.EXE:\n"
    "it shows QXW.EXE's option block on three form pages, keeps five presets,\n"
    "reads the block out of a QXW.EXE (F1) and writes it back (F2), and runs\n"
    "QXW.EXE on the files marked in a file selector (F6). It needs a terminal of\n"
    "80 x 25 or more; the screen is Japanese.\n"
    "\n"
    "Environment:\n"
    "  QXSET_DRIVES     DOS drives A: to J: mapped to host directories, for example\n"
    "                   'D=/mnt/usb;E=/srv/dos' (C: is the host's root)\n"
    "  XDG_CONFIG_HOME  where an installed copy keeps its settings (~/.config)\n"
    "  LANG, LC_ALL     the locale the screen is shown in (UTF-8, EUC-JP, Shift-JIS)\n"
    "\n"
    "Settings: QXSET.ENV beside the executable where that directory is yours to\n"
    "write, else $XDG_CONFIG_HOME/qxset/QXSET.ENV; saved on F10.\n"
    "\n"
    "Manual: man qxset (in Japanese: man -L ja qxset).\n";

// A usage error, before the usage line: an option, or another word.
inline constexpr const char* unknown_option_error = "unknown option '%1'";
inline constexpr const char* unexpected_argument_error = "unexpected argument '%1'";

// Centred on the terminal instead of the screen while it is smaller.
inline constexpr const char* enlarge_notice = "Please enlarge the window to 80 x 25";

inline constexpr const char* utility_texts[] = {usage_line, help_text, unknown_option_error, unexpected_argument_error,
                                                enlarge_notice};
