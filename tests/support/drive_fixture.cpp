/*
 * Lists a host directory in sorted order and uses that listing to walk a tree, making its
 * directories writable again before removal.
 */
#include "tests/support/drive_fixture.hpp"

#include <dirent.h>

#include <algorithm>
#include <cstring>

std::vector<std::string> DriveFixture::names_in(const std::string& directory) {
    std::vector<std::string> names;
    DIR* listing = opendir(directory.c_str());
    if (!listing) return names;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// Gives write permission back to every directory so ScratchDir can remove it.
void DriveFixture::chmod_all_writable(const std::string& directory) {
    // The mode is restored before the listing: an unreadable directory would list as empty and its
    // subdirectories would be skipped.
    chmod(directory.c_str(), 0755);
    for (const std::string& name : names_in(directory)) {
        std::string path = directory + "/" + name;
        struct stat status;
        // lstat does not follow symbolic links, so the walk cannot leave the tree through one.
        if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) chmod_all_writable(path);
    }
}
