#include "platform/SafeFile.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    EXPECT_NE(WriteFileAtomically(fifo, "nobody reads this"), "");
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
