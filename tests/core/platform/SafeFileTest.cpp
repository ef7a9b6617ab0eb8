#include "platform/SafeFile.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../TempFolder.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A save through a link replaces the file the link names; the link stays a link.
TEST(SafeFile, SymbolicLinksAreFollowed) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "real");
    WriteFile(folder / "real/data.kld", "old");
    fs::permissions(folder.Path() / "real/data.kld", fs::perms(0640));
    fs::create_symlink("real/data.kld", folder.Path() / "relative");
    fs::create_symlink(folder.Path() / "relative", folder.Path() / "chained");
    fs::create_symlink("real/new.kld", folder.Path() / "dangling");
    fs::create_symlink("loop", folder.Path() / "loop");

    EXPECT_EQ(WriteFileAtomically(folder / "chained", "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "chained"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "relative"));
    EXPECT_EQ(ReadFile(folder / "real/data.kld"), "new");
    EXPECT_EQ(fs::status(folder.Path() / "real/data.kld").permissions(), fs::perms(0640));

    EXPECT_EQ(WriteFileAtomically(folder / "dangling", "made"), "");
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "dangling"));
    EXPECT_EQ(ReadFile(folder / "real/new.kld"), "made");

    EXPECT_NE(WriteFileAtomically(folder / "loop", "x"), "");
    EXPECT_EQ(Entries(folder.Path() / "real"), (std::vector<std::string>{"data.kld", "new.kld"}));
}

// A device or FIFO takes the bytes and stays what it was (as root a rename would replace it).
TEST(SafeFile, SpecialFilesAreWrittenInPlace) {
    TempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the writer; the bytes fit the pipe's buffer.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteFileAtomically(fifo, "through the pipe"), "");
    char received[64] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 16);
    close(reader);
    EXPECT_STREQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A null device of our own where we may make one; elsewhere the real one, which no one but
    // root could replace anyway.
    std::string device = folder / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    EXPECT_EQ(WriteFileAtomically(device, "gone"), "");
    EXPECT_TRUE(fs::is_character_file(device));

    fs::create_directory(folder.Path() / "dir");
    EXPECT_NE(WriteFileAtomically(folder / "dir", "x"), "");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "dir"));
}

// A FIFO that no program has open neither blocks a read nor a write, and an endless device is
// read only up to the limit.
TEST(SafeFile, PipesWithNoOneAtTheOtherEndAndEndlessDevicesDoNotHang) {
    TempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes = "old", error;
    EXPECT_TRUE(ReadWholeFile(fifo, bytes, &error));
    EXPECT_EQ(bytes, "");
    SetPipeReaderWait(std::chrono::milliseconds(40));
    EXPECT_EQ(WriteFileAtomically(fifo, "nobody reads this"), "no program is reading from the pipe");
    SetPipeReaderWait(std::chrono::milliseconds(2000));
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_FALSE(ReadWholeFile("/dev/zero", bytes, &error, 100000));
    EXPECT_NE(error, "");
    EXPECT_TRUE(bytes.empty());
    WriteFile(folder / "ten", "0123456789");
    EXPECT_FALSE(ReadWholeFile(folder / "ten", bytes, &error, 9));
    EXPECT_TRUE(ReadWholeFile(folder / "ten", bytes, &error, 10));
    EXPECT_EQ(bytes, "0123456789");
}

// A file without write permission keeps its contents, whoever saves (root included).
TEST(SafeFile, AReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    const std::string path = folder / "kept.kld";
    WriteFile(path, "kept");
    fs::permissions(path, fs::perms(0444));
    EXPECT_NE(WriteFileAtomically(path, "new"), "");
    EXPECT_EQ(ReadFile(path), "kept");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"kept.kld"});
    fs::create_symlink("kept.kld", folder.Path() / "link");
    EXPECT_NE(WriteFileAtomically(folder / "link", "new"), "");
    EXPECT_EQ(ReadFile(path), "kept");
}

// The temporary name does not grow with the file's own, which may already be at the limit.
TEST(SafeFile, AFileNameOf250BytesCanBeSavedAndReplaced) {
    TempFolder folder;
    const std::string path = folder / (std::string(246, 'n') + ".kld");
    EXPECT_EQ(WriteFileAtomically(path, "first"), "");
    EXPECT_EQ(WriteFileAtomically(path, "second"), "");
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(Entries(folder.Path()).size(), 1u);
}

// A writable file in a folder the user may not write to is rewritten in place. Root may write
// anywhere, so a child process that gives up root makes the attempt.
TEST(SafeFile, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
    TempFolder folder;
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "data.txt").string();
    WriteFile(path, "a longer old content");
    fs::permissions(path, fs::perms(0666));
    fs::permissions(locked, fs::perms(0555));
    fs::permissions(folder.Path(), fs::perms(0755));

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (access(locked.c_str(), W_OK) == 0) _exit(4);  // the folder is writable after all
        _exit(WriteFileAtomically(path, "new").empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    fs::permissions(locked, fs::perms(0755));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "cannot make a folder this user may not write to";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(Entries(locked), std::vector<std::string>{"data.txt"});
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

// A save changes the contents and nothing else: the permissions, and the other names of a file
// with hard links, which a rename would leave with the old contents.
TEST(SafeFile, ASaveKeepsTheFilesModeAndHardLinks) {
    struct Case {
        const char* what;
        mode_t mode;
        bool linked;
    } cases[] = {{"mode 0640", 0640, false}, {"mode 0604", 0604, false}, {"hard link", 0644, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "data.kld", other = folder / "other.kld";
        WriteFile(path, "the old contents, longer than the new");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        const ino_t before = Stat(path).st_ino;

        EXPECT_EQ(WriteFileAtomically(path, "new"), "");
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(Stat(path).st_mode & 07777, c.mode);
        if (c.linked) {
            EXPECT_EQ(ReadFile(other), "new");
            EXPECT_EQ(Stat(path).st_ino, before);
            EXPECT_EQ(Stat(other).st_ino, before);
        }
        EXPECT_EQ(Entries(folder.Path()).size(), c.linked ? 2u : 1u);
    }
}

// Another user's file, saved by root or by a member of its group, stays theirs. A member of the
// group may not give the file away, so its save writes the file in place (the same inode).
TEST(SafeFile, AnotherUsersFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user for the test";
    const uid_t daemonUser = 1;
    const gid_t usersGroup = 100;
    for (const bool byGroupMember : {false, true}) {
        SCOPED_TRACE(byGroupMember ? "saved by a member of the group" : "saved by root");
        TempFolder folder;
        // The folder is the group's to write, so that the save could make its temporary file there.
        ASSERT_EQ(chown(folder.Path().c_str(), 0, usersGroup), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0775), 0);
        const std::string path = folder / "shared.kld";
        WriteFile(path, "old contents");
        ASSERT_EQ(chown(path.c_str(), daemonUser, usersGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), 0664), 0);
        const ino_t before = Stat(path).st_ino;

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const gid_t groups[] = {usersGroup};
            if (byGroupMember && (setgroups(1, groups) != 0 || setgid(usersGroup) != 0 || setuid(65534) != 0)) _exit(3);
            if (access(folder.Path().c_str(), W_OK) != 0) _exit(4);
            _exit(WriteFileAtomically(path, "new contents, longer than the old").empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadFile(path), "new contents, longer than the old");
        const struct stat after = Stat(path);
        EXPECT_EQ(after.st_uid, daemonUser);
        EXPECT_EQ(after.st_gid, usersGroup);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        if (byGroupMember) {
            EXPECT_EQ(after.st_ino, before);
        }
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"shared.kld"});
    }
}

// A size limit (or a full disk) refuses a save before the file changes, whether it is replaced or,
// having another name, written in place; no temporary file is left behind.
TEST(SafeFile, ASaveOverTheSizeLimitChangesNothing) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "replaced");
        TempFolder folder;
        const std::string path = folder / "data.kld", other = folder / "other.kld";
        WriteFile(path, "old");
        if (linked) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            _exit(WriteFileAtomically(path, std::string(100000, 'x')).empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(Entries(folder.Path()).size(), linked ? 2u : 1u);
    }
}

// /dev/fd/N, /proc/self/fd/N and links to them name a descriptor the program already has (a pipe
// the shell made, a file it redirected to): the bytes go through it, at its offset, and the entry is
// never taken for a file to create. A reader that went away fails the save without ending the program.
TEST(SafeFile, NamesOfTheProcesssOwnDescriptorsWriteThroughThem) {
    TempFolder folder;
    const std::string redirected = folder / "redirected.txt";
    WriteFile(redirected, "");
    const int file = open(redirected.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, "before|", 7), 7);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const std::string pipeEntry = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    fs::create_symlink("/dev/fd/" + std::to_string(file), folder.Path() / "link");

    EXPECT_EQ(WriteFileAtomically(pipeEntry, "through the pipe"), "");
    char received[64] = {};
    EXPECT_EQ(read(pipeEnds[0], received, sizeof received), 16);
    EXPECT_STREQ(received, "through the pipe");
    EXPECT_EQ(OwnDescriptorNamed(pipeEntry), pipeEnds[1]);
    EXPECT_EQ(OwnDescriptorNamed("/dev/stdout"), 1);
    EXPECT_EQ(OwnDescriptorNamed(redirected), -1);

    const ino_t before = Stat(redirected).st_ino;
    EXPECT_EQ(WriteFileAtomically(folder / "link", "document"), "");
    EXPECT_EQ(write(file, "|after", 6), 6);
    EXPECT_EQ(ReadFile(redirected), "before|document|after");
    EXPECT_EQ(Stat(redirected).st_ino, before);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link"));

    close(pipeEnds[0]);
    EXPECT_EQ(WriteFileAtomically(pipeEntry, "nobody reads this"), std::strerror(EPIPE));
    close(pipeEnds[1]);
    close(file);
    EXPECT_NE(WriteFileAtomically(pipeEntry, "closed"), "");
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"link", "redirected.txt"}));
}

// A program listening on a socket file is sent the bytes; the socket stays a socket.
TEST(SafeFile, ASocketFileIsWrittenToItsListener) {
    TempFolder folder;
    const std::string path = folder / "socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    EXPECT_EQ(WriteFileAtomically(path, "to the listener"), "");
    const int connection = accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    char received[64] = {};
    EXPECT_EQ(read(connection, received, sizeof received), 15);
    EXPECT_STREQ(received, "to the listener");
    close(connection);
    close(listener);
    EXPECT_TRUE(fs::is_socket(path));
}

TEST(SafeFile, FailedWritesAreObserved) {
    TempFolder folder;
    std::vector<std::string> seen;
    SetWriteFailureObserver([&](const std::string& path, const std::string&) { seen.push_back(path); });
    const std::string bad = folder / "missing/x.txt", good = folder / "x.txt";
    EXPECT_NE(WriteFileAtomically(bad, "x"), "");
    EXPECT_EQ(WriteFileAtomically(good, "x"), "");
    SetWriteFailureObserver(nullptr);
    EXPECT_NE(WriteFileAtomically(bad, "x"), "");
    EXPECT_EQ(seen, std::vector<std::string>{bad});
}

}  // namespace
}  // namespace kaldo
