// The host file services: existence, handles, only regular files opened,
// date and time through a handle to the nanosecond, and the sound replacement
// of a whole file under every fault the seam can make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos_files.hpp"
#include "platform/fault_seam.hpp"
#include "tests/support/drive_fixture.hpp"

namespace {

using HostFiles = DriveFixture;

// Follows links, and masks off the file type so that only the permission bits and the set-id and
// sticky bits remain. The zeroed struct makes a failed stat read as mode 0.
mode_t mode_of(const std::string& path) {
    struct stat status{};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

timespec mtime_of(const std::string& path) {
    struct stat status{};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

// Sets the modification time alone; UTIME_OMIT leaves the access time as it is. The function
// returns void because ASSERT_EQ needs that.
void set_mtime(const std::string& path, std::time_t seconds, long nanoseconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Runs with the local time zone set to UTC, so DOS words can be written down.
class UtcZone {
    std::string saved;
    // Tells a TZ that was not set from one that was, so that the destructor can unset it again.
    bool had = false;

public:
    UtcZone() {
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* zone = std::getenv("TZ")) had = true, saved = zone;
        setenv("TZ", "UTC", 1);
        // The C library keeps its own copy of the zone, so it has to be told to read TZ again,
        // here and after the old value is put back.
        tzset();
    }
    ~UtcZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// Links are followed, so a link counts as what it leads to: LINK reaches a regular file and
// exists, DANGLING reaches nothing and does not. The lower-case path shows that names match
// without regard to case.
TEST_F(HostFiles, ExistsOnlyForRegularFiles) {
    make_file("FILE.TXT");
    make_dir("DIR");
    ASSERT_EQ(mkfifo(host("PIPE").c_str(), 0600), 0);
    ASSERT_EQ(symlink("FILE.TXT", host("LINK").c_str()), 0);
    ASSERT_EQ(symlink("NOWHERE", host("DANGLING").c_str()), 0);
    struct Case {
        const char* path;
        int result;
    } cases[] = {
        {"D:\\FILE.TXT", 0}, {"D:\\file.txt", 0}, {"D:\\LINK", 0},     {"D:\\DIR", -1},
        {"D:\\PIPE", -1},    {"D:\\DANGLING", -1}, {"D:\\MISSING", -1}, {"E:\\FILE.TXT", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_exists(c.path), c.result) << c.path;
}

// Opening a FIFO for reading normally waits for a writer, so a mistake here would show as a
// hanging test and not as a failed one.
TEST_F(HostFiles, NeverOpensWhatIsNotARegularFile) {
    make_dir("DIR");
    ASSERT_EQ(mkfifo(host("PIPE").c_str(), 0600), 0);  // opening it must not block
    for (const char* path : {"D:\\DIR", "D:\\PIPE", "D:\\MISSING", "C:\\dev\\null"})
        for (int mode : {dos_read_only, dos_read_write})
            EXPECT_EQ(dos_open(path, mode), -1) << path << " mode " << mode;
}

TEST_F(HostFiles, ReadWriteOpenNeedsAFileTheUserMayWrite) {
    make_file("RO.TXT", "old");
    ASSERT_EQ(chmod(host("RO.TXT").c_str(), 0444), 0);
    // The kernel lets root open a 0444 file for writing, so the refusal has to come from the
    // file's permission bits and not from the open call alone.
    EXPECT_EQ(dos_open("D:\\RO.TXT", dos_read_write), -1);  // refused also for root
    int handle = dos_open("D:\\RO.TXT", dos_read_only);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "new", 3), -1);
    EXPECT_EQ(dos_close(handle), 0);
    EXPECT_EQ(read_host_file(host("RO.TXT")), "old");
    EXPECT_EQ(dos_open("D:\\RO.TXT", 1), -1);  // no such mode
}

// The calls share one file position. Reading 4 bytes leaves it at 4, "ab" then replaces bytes 4
// and 5, and one byte before the end of 10 is 9. A seek that would land before the start fails, as
// does an origin that does not exist.
TEST_F(HostFiles, ReadsWritesAndSeeksThroughAHandle) {
    make_file("DATA.BIN", "0123456789");
    int handle = dos_open("D:\\data.bin", dos_read_write);
    ASSERT_GE(handle, 0);
    char buffer[16] = {};
    EXPECT_EQ(dos_read(handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(dos_seek(handle, 0, dos_seek_cur), 4);
    EXPECT_EQ(dos_write(handle, "ab", 2), 2);
    EXPECT_EQ(dos_seek(handle, -1, dos_seek_end), 9);
    EXPECT_EQ(dos_read(handle, buffer, 16), 1);
    EXPECT_EQ(dos_read(handle, buffer, 16), 0);  // the end of the file
    EXPECT_EQ(dos_seek(handle, -20, dos_seek_cur), -1);
    EXPECT_EQ(dos_seek(handle, 0, 7), -1);
    EXPECT_EQ(dos_write(handle, "", 0), 0);  // writes nothing, cuts nothing
    EXPECT_EQ(dos_flush(handle), 0);
    EXPECT_EQ(dos_close(handle), 0);
    EXPECT_EQ(read_host_file(host("DATA.BIN")), "0123ab6789");
    EXPECT_EQ(dos_close(handle), -1);  // closed already
    EXPECT_EQ(dos_read(handle, buffer, 1), -1);
    EXPECT_EQ(dos_read(-1, buffer, 1), -1);
}

// A fault counts calls of its own kind from the moment it is armed, fails the one asked for and is
// then spent. The failed write does not move the position: "a" goes to 0, "b" is lost, "c" goes to
// 1, which leaves "ac23".
TEST_F(HostFiles, FaultsFailTheNthCallOfTheirKind) {
    make_file("DATA.BIN", "0123");
    int handle = dos_open("D:\\DATA.BIN", dos_read_write);
    ASSERT_GE(handle, 0);
    fault_arm(FaultPoint::write, 2);
    EXPECT_EQ(dos_write(handle, "a", 1), 1);
    EXPECT_EQ(dos_write(handle, "b", 1), -1);  // the second write from now
    EXPECT_EQ(dos_write(handle, "c", 1), 1);
    fault_arm(FaultPoint::flush, 1);
    EXPECT_EQ(dos_flush(handle), -1);
    EXPECT_EQ(dos_flush(handle), 0);
    fault_arm(FaultPoint::close, 1);
    EXPECT_EQ(dos_close(handle), -1);
    EXPECT_EQ(dos_close(handle), -1);  // the handle is gone all the same
    EXPECT_EQ(read_host_file(host("DATA.BIN")), "ac23");

    // Clearing drops a fault that has not fired yet, so the next write goes through.
    fault_arm(FaultPoint::write, 1);
    fault_clear();
    handle = dos_open("D:\\DATA.BIN", dos_read_write);
    EXPECT_EQ(dos_write(handle, "z", 1), 1);
    EXPECT_EQ(dos_close(handle), 0);
}

// A program that rewrites a file can put its old time back exactly. DOS words hold only even
// seconds, so the stamp also carries the host's seconds and nanoseconds, and these are what bring
// back the odd second.
TEST_F(HostFiles, StampIsKeptToTheNanosecond) {
    UtcZone utc;
    make_file("QXW.EXE", "MZ");
    // 2003-01-05 09:07:31 UTC and some nanoseconds.
    std::time_t when = 1041757651;
    set_mtime(host("QXW.EXE"), when, 123456789);
    int handle = dos_open("D:\\QXW.EXE", dos_read_write);
    ASSERT_GE(handle, 0);
    DosStamp stamp{};
    ASSERT_EQ(dos_get_stamp(handle, &stamp), 0);
    // The year counts from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the day
    // in bits 0 to 4: 2003 gives 23.
    EXPECT_EQ(stamp.date, (23 << 9) | (1 << 5) | 5);
    // Hours start at bit 11, minutes at bit 5, and seconds are counted in twos: 31 becomes 15.
    EXPECT_EQ(stamp.time, (9 << 11) | (7 << 5) | 15);
    EXPECT_EQ(stamp.host_seconds, when);
    EXPECT_EQ(stamp.host_nanoseconds, 123456789);
    EXPECT_EQ(dos_write(handle, "XX", 2), 2);
    EXPECT_EQ(dos_close(handle), 0);
    // Shows that the write did change the time; otherwise the restoring below would prove nothing.
    EXPECT_NE(mtime_of(host("QXW.EXE")).tv_sec, when);

    handle = dos_open("D:\\QXW.EXE", dos_read_only);  // set through a reading handle
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_set_stamp(handle, &stamp), 0);
    EXPECT_EQ(dos_close(handle), 0);
    timespec after = mtime_of(host("QXW.EXE"));
    EXPECT_EQ(after.tv_sec, when);
    EXPECT_EQ(after.tv_nsec, 123456789);
}

// A stamp whose host time does not match its words is taken from the words, in local time, which
// is why the zone is fixed to UTC.
TEST_F(HostFiles, StampFromDosWordsAlone) {
    UtcZone utc;
    make_file("QXW.EXE");
    int handle = dos_open("D:\\QXW.EXE", dos_read_only);
    ASSERT_GE(handle, 0);
    // Words that disagree with the host time: the words decide.
    DosStamp stamp{static_cast<std::uint16_t>((23 << 9) | (1 << 5) | 5),
                   static_cast<std::uint16_t>((9 << 11) | (7 << 5) | 15), 0, 0};
    EXPECT_EQ(dos_set_stamp(handle, &stamp), 0);
    // 15 units of two seconds are 30, so the result is one second less than the 09:07:31 of the
    // test above.
    EXPECT_EQ(mtime_of(host("QXW.EXE")).tv_sec, 1041757650);
    // Month 13 is no date, so the whole stamp is refused.
    DosStamp nonsense{static_cast<std::uint16_t>((23 << 9) | (13 << 5) | 5), 0, 0, 0};
    EXPECT_EQ(dos_set_stamp(handle, &nonsense), -1);
    EXPECT_EQ(dos_close(handle), 0);
}

// DOS words cannot express years outside this range, so such times read as the nearest end of it:
// 1980-01-01 00:00:00, or 2107-12-31 23:59:58, where 127 is the year and 29 the two-second units.
TEST_F(HostFiles, StampWordsAreClampedTo1980Through2107) {
    UtcZone utc;
    make_file("OLD");
    make_file("FUTURE");
    set_mtime(host("OLD"), 86400, 5);           // 1970
    set_mtime(host("FUTURE"), 7258118400, 0);   // 2200
    struct Case {
        const char* path;
        std::uint16_t date, time;
    } cases[] = {
        {"D:\\OLD", (0 << 9) | (1 << 5) | 1, 0},
        {"D:\\FUTURE", (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        int handle = dos_open(c.path, dos_read_only);
        ASSERT_GE(handle, 0);
        DosStamp stamp{};
        ASSERT_EQ(dos_get_stamp(handle, &stamp), 0);
        EXPECT_EQ(stamp.date, c.date) << c.path;
        EXPECT_EQ(stamp.time, c.time) << c.path;
        // Set back as read, the host time comes back whole, outside DOS's range too.
        timespec before = mtime_of(host(c.path + 3));
        // The clamped words still count as agreeing with the host time they were made from. Were
        // they compared without the clamp, the file from 1970 would come back as 1980.
        EXPECT_EQ(dos_set_stamp(handle, &stamp), 0);
        // Adding 3 skips the "D:\\" and leaves the name as the host knows it.
        EXPECT_EQ(mtime_of(host(c.path + 3)).tv_sec, before.tv_sec);
        EXPECT_EQ(dos_close(handle), 0);
    }
}

// Writes "new" as the replacement of `path`, committing it; the result of the
// whole sequence as a caller sees it: 0 only when every step succeeded.
int replace_with_new(const char* path) {
    int handle = dos_create_replacement(path);
    if (handle < 0) return -1;
    if (dos_write(handle, "new", 3) != 3) {
        // A replacement that will not be committed has to be discarded, which gives up its handle
        // and leaves the target as it was.
        dos_discard_replacement(handle);
        return -1;
    }
    return dos_commit_replacement(handle);
}

// A new file gets the default mode, while an existing one passes its own mode on to its
// replacement. Links are written through to their target, even one that does not exist yet, and a
// refusal must leave the old bytes and mode in place.
TEST_F(HostFiles, ReplacementCases) {
    make_file("EXISTS.ENV", "old");
    ASSERT_EQ(chmod(host("EXISTS.ENV").c_str(), 0640), 0);
    make_file("RO.ENV", "old");
    ASSERT_EQ(chmod(host("RO.ENV").c_str(), 0444), 0);
    make_dir("SHUT");
    make_file("SHUT/IN.ENV", "old");
    // Done after IN.ENV is made, since an ordinary user could not create it afterwards. The file
    // itself stays writable, so the refusal expected below comes from its directory.
    ASSERT_EQ(chmod(host("SHUT").c_str(), 0555), 0);
    make_dir("DIR.ENV");
    make_dir("REAL");
    make_file("REAL/TARGET.ENV", "old");
    ASSERT_EQ(chmod(host("REAL/TARGET.ENV").c_str(), 0600), 0);
    ASSERT_EQ(symlink("REAL/TARGET.ENV", host("LINK.ENV").c_str()), 0);
    ASSERT_EQ(symlink("REAL/MADE.ENV", host("DANGLE.ENV").c_str()), 0);

    // The umask can only be read by setting it, so it is put back at once. With 022, a new file is
    // expected to have mode 0644.
    mode_t umask_now = umask(0);
    umask(umask_now);
    struct Case {
        const char* dos;
        int result;
        const char* file;  // the host file that holds the outcome
        const char* bytes;
        mode_t mode;
    } cases[] = {
        {"D:\\NEW.ENV", 0, "NEW.ENV", "new", 0666 & ~umask_now},
        {"D:\\exists.env", 0, "EXISTS.ENV", "new", 0640},
        {"D:\\LINK.ENV", 0, "REAL/TARGET.ENV", "new", 0600},
        {"D:\\DANGLE.ENV", 0, "REAL/MADE.ENV", "new", 0666 & ~umask_now},
        {"D:\\RO.ENV", -1, "RO.ENV", "old", 0444},
        {"D:\\SHUT\\IN.ENV", -1, "SHUT/IN.ENV", "old", 0666 & ~umask_now},
        {"D:\\NODIR\\X.ENV", -1, "NODIR", nullptr, 0},
        {"E:\\X.ENV", -1, "X.ENV", nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_with_new(c.dos), c.result) << c.dos;
        // Rows without bytes name something that must not have come into being.
        if (c.bytes) {
            EXPECT_EQ(read_host_file(host(c.file)), c.bytes) << c.dos;
            EXPECT_EQ(mode_of(host(c.file)), c.mode) << c.dos;
        } else {
            EXPECT_NE(access(host(c.file).c_str(), F_OK), 0) << c.dos;
        }
    }
    EXPECT_EQ(dos_create_replacement("D:\\DIR.ENV"), -1);
    struct stat link{};
    ASSERT_EQ(lstat(host("LINK.ENV").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));  // the link stays a link
    // No temporary file is left anywhere.
    EXPECT_EQ(names_in(root).size(), 8u);
    // TARGET.ENV and MADE.ENV, the latter created through the dangling link. A leftover temporary
    // file would raise one of these counts.
    EXPECT_EQ(names_in(host("REAL")).size(), 2u);
    EXPECT_EQ(names_in(host("SHUT")).size(), 1u);
}

// Each step of a replacement is made to fail in turn. A failed write is remembered by the handle,
// so the commit refuses even if the caller ignored the result, and the target changes only when
// everything before has worked.
TEST_F(HostFiles, EveryFaultLeavesTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        FaultPoint point;
        int nth;
    } cases[] = {
        {FaultPoint::write, 1}, {FaultPoint::write, 2}, {FaultPoint::flush, 1},
        {FaultPoint::close, 1}, {FaultPoint::rename, 1},
    };
    for (const Case& c : cases) {
        make_file("QXSET.ENV", "old contents");
        // Armed before the replacement is created, so the count takes in the whole sequence: the
        // second write fault hits "contents", after "new " has gone through.
        fault_arm(c.point, c.nth);
        int handle = dos_create_replacement("D:\\QXSET.ENV");
        ASSERT_GE(handle, 0);
        // A caller that does not look at its write counts still commits nothing.
        dos_write(handle, "new ", 4);
        dos_write(handle, "contents", 8);
        EXPECT_EQ(dos_commit_replacement(handle), -1) << static_cast<int>(c.point) << c.nth;
        EXPECT_EQ(read_host_file(host("QXSET.ENV")), "old contents");
        // The listing must hold the target alone, so the failed commit has also removed its
        // temporary file.
        EXPECT_EQ(names_in(root), std::vector<std::string>{"QXSET.ENV"});
        fault_clear();
    }
    EXPECT_EQ(replace_with_new("D:\\QXSET.ENV"), 0);  // and without a fault it goes through
    EXPECT_EQ(read_host_file(host("QXSET.ENV")), "new");
}

// Only a commit puts the new contents in place. Discarding ends the handle, and an ordinary close
// gives the replacement up and reports -1, so a caller that mixes up the two calls notices.
TEST_F(HostFiles, DiscardedOrClosedReplacementLeavesTheOldFile) {
    make_file("QXSET.ENV", "old");
    int handle = dos_create_replacement("D:\\QXSET.ENV");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "new", 3), 3);
    dos_discard_replacement(handle);
    EXPECT_EQ(dos_commit_replacement(handle), -1);  // the handle is gone

    handle = dos_create_replacement("D:\\QXSET.ENV");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "new", 3), 3);
    EXPECT_EQ(dos_close(handle), -1);  // closing is not committing
    EXPECT_EQ(read_host_file(host("QXSET.ENV")), "old");
    EXPECT_EQ(names_in(root), std::vector<std::string>{"QXSET.ENV"});

    int plain = dos_open("D:\\QXSET.ENV", dos_read_only);
    EXPECT_EQ(dos_commit_replacement(plain), -1);  // not a replacement: nothing happens
    // The refused commit left the plain handle open, so it can still be closed normally.
    EXPECT_EQ(dos_close(plain), 0);
}

}  // namespace
