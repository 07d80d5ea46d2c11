// DOS date and time words of host times.
#include "platform/host/files/dos_view.hpp"

// Packing and unpacking both go through local time, so the words depend on the host's time zone;
// seconds are stored halved, so an odd second comes back one lower.
void pack_dos_time(std::time_t seconds, std::uint16_t* date, std::uint16_t* time) {
    std::tm local{};
    if (!localtime_r(&seconds, &local) || local.tm_year < 80) {
        *date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        *time = 0;
        return;
    }
    // The year has seven bits: 2108 would give 128, and 128 << 9 is cut to 0 in 16 bits, reading
    // as 1980.
    if (local.tm_year > 207) {
        *date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);  // 2107-12-31
        *time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);  // 23:59:58
        return;
    }
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    *date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday);
    *time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
}

std::time_t unpack_dos_time(std::uint16_t date, std::uint16_t time) {
    std::tm local{};
    local.tm_year = 80 + (date >> 9);
    local.tm_mon = ((date >> 5) & 15) - 1;
    local.tm_mday = date & 31;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 63;
    local.tm_sec = (time & 31) * 2;
    // Leaves it to mktime to decide whether summer time applies on that date.
    local.tm_isdst = -1;
    // Checked first because mktime carries out-of-range fields over instead of failing: month 0
    // would become December of the year before.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59)
        return -1;
    return std::mktime(&local);
}
