// The utility's conventional memory on the host: an anonymous shared memory
// object, owner-only, that no one can open by name and that is gone when the
// utility ends.
#pragma once

inline constexpr unsigned conventional_memory_size = 640 * 1024;

// A read-only descriptor of the memory for a child (-1 when none can be made);
// the caller closes it.
int host_memory_readonly_descriptor();
