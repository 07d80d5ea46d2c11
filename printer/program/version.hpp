// The print program's version: the text --version prints and the version
// text of the block embedded in its file (the utility accepts 1.33 and above).
#pragma once

inline constexpr char qxw_version[5] = {'1', '.', '4', '0', '\0'};
