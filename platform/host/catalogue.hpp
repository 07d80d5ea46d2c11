// The package's message catalogue: po/ja.po, compiled as the text domain
// "qxw", holding the Japanese of the utility's own texts and of the print
// program's messages. Each program opens it as it starts.
#pragma once

inline constexpr const char* catalogue_domain = "qxw";

// Takes the locale's character set and language from the environment and
// binds the text domain to the first place that holds the catalogue: beside
// the running program (the build tree's locale/), the installed locale
// directory as seen from the program's bin directory, then where this build
// installs it and where it made it (a copy of the program in ~/bin). `argv0`
// names the program where /proc/self/exe cannot; where neither does, the
// system's locale directory.
void catalogue_open(const char* argv0);

// `english` in the language of the locale, in its character set (unless the
// program bound another), or `english` itself where the catalogue has none.
const char* catalogue_text(const char* english);
