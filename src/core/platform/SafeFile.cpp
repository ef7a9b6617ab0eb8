#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/LargeBlocks.h"

namespace kaldo {

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The descriptor of this process that path names without following it (/proc/self/fd/1,
// /dev/fd/1, /proc/thread-self/fd/1), or -1. Such an entry is a link to "pipe:[123]" or the file
// the descriptor has open, which as a path would name something else or nothing.
int DescriptorEntry(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path entry(path);
    // Taken by name too: where /dev lacks its links, or they were replaced by files, a save must
    // not make a file of that name.
    const std::string normal = entry.lexically_normal().string();
    const char* streams[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int fd = 0; fd < 3; ++fd)
        if (normal == streams[fd]) return fd;
    for (const std::string folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"})
        if (normal.rfind(folder, 0) == 0 && AllDigits(normal.substr(folder.size())))
            return std::stoi(normal.substr(folder.size()));
    const std::string name = entry.filename().string();
    if (!AllDigits(name)) return -1;
    std::error_code ec;
    const std::string folder = fs::canonical(entry.has_parent_path() ? entry.parent_path() : ".", ec).string();
    if (ec) return -1;
    const std::string self = "/proc/" + std::to_string(getpid());
    bool own = folder == self + "/fd";
    if (!own && folder.rfind(self + "/task/", 0) == 0 && folder.size() > 3 &&
        folder.compare(folder.size() - 3, 3, "/fd") == 0)
        own = AllDigits(folder.substr(self.size() + 6, folder.size() - self.size() - 9));
    return own ? std::stoi(name) : -1;
}

// Follows symbolic links to the file they name; an empty result with *err set when a link cannot
// be read or they go round in a loop. A link to a file not yet there names the file to create.
// Reaching an entry for one of this process's descriptors stops with it in *descriptor.
std::string ResolveLinks(const std::string& path, int* descriptor, int* err) {
    namespace fs = std::filesystem;
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        if ((*descriptor = DescriptorEntry(current)) >= 0) return current;
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            *err = errno;
            return {};
        }
        const fs::path target(std::string(buffer.data(), static_cast<std::size_t>(n)));
        current = target.is_absolute() ? target.string() : (fs::path(current).parent_path() / target).string();
    }
    *err = ELOOP;
    return {};
}

// A reader that went away makes the write fail with EPIPE; the SIGPIPE that comes with it would
// otherwise end the program (the desktop program with unsaved work). Held back while a stream is
// written and taken away afterwards unless it was pending already.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        const int failure = errno;  // why the write failed, for the caller
        if (!wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        errno = failure;
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_, old_;
    bool wasPending_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    const SigpipeHeld held;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            // A descriptor shared with another program may have been made non-blocking.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                poll(&ready, 1, -1);
                continue;
            }
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Room for size bytes from offset at in the regular file open as fd, so that a full disk or a
// size limit refuses the write before a byte is changed. A file the attempt lengthened is cut back.
// Room for a descriptor that appends must leave the size alone, or the bytes would land past it.
int Reserve(int fd, const struct stat& st, off_t at, std::size_t size, bool appending = false) {
    const off_t end = at + static_cast<off_t>(size);
    if (end <= st.st_size) return 0;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(end) > limit.rlim_cur)
        return EFBIG;
    int err = 0;
    if (appending) err = fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, end - st.st_size) == 0 ? 0 : errno;
    else err = posix_fallocate(fd, std::max(at, st.st_size), end - std::max(at, st.st_size));
    if (err == 0 || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS) return 0;
    struct stat now {};
    if (fstat(fd, &now) == 0 && now.st_size > st.st_size) (void)ftruncate(fd, st.st_size);
    return err;
}

std::chrono::milliseconds& ReaderWait() {
    static std::chrono::milliseconds wait{2000};
    return wait;
}

// Writes into the file itself: a device or FIFO takes the bytes as a stream; a regular file first
// gets room for all of them, so that a full disk refuses the save before a byte is changed.
std::string WriteInPlace(const std::string& path, std::string_view bytes, bool regular) {
    // A FIFO with no reader would block the open for good; a reader started along with the
    // program is given a moment to open its end, then the save fails.
    int fd = -1;
    const long long tries = std::max<long long>(1, ReaderWait().count() / 20);
    for (long long tried = 0; tried < tries; ++tried) {
        // The file was found not to be a link; one put in its place since is not followed.
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | (regular ? O_NOFOLLOW : 0));
        if (fd >= 0 || errno != ENXIO || tried + 1 == tries) break;
        usleep(20000);
    }
    if (fd < 0) return errno == ENXIO ? "no program is reading from the pipe" : std::strerror(errno);
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto fail = [&](int err) {
        close(fd);
        return std::string(std::strerror(err));
    };
    if (regular) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return fail(errno);
        if (const int err = Reserve(fd, st, 0, bytes.size()); err != 0) return fail(err);
    }
    if (!WriteAll(fd, bytes)) return fail(errno);
    if (regular && (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)) return fail(errno);
    if (close(fd) != 0) return std::strerror(errno);
    return {};
}

// A socket file cannot be opened; a program listening on it is sent the bytes over a connection.
std::string WriteToSocket(const std::string& path, std::string_view bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::strerror(ENAMETOOLONG);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::strerror(errno);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !WriteAll(fd, bytes)) {
        const int err = errno;
        close(fd);
        return std::strerror(err);
    }
    if (close(fd) != 0) return std::strerror(errno);
    return {};
}

WriteFailureObserver& Observer() {
    static WriteFailureObserver observer;
    return observer;
}

// The new file takes the old one's owner and group; false when this process may not give them.
bool KeepOwner(int fd, const struct stat& old) {
    struct stat mine {};
    if (fstat(fd, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return true;
    return fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Replaces target (described by *old when it exists) with a temporary file renamed over it.
std::string ReplaceFile(const std::string& target, const struct stat* old, std::string_view bytes) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(target).parent_path();
    if (dir.empty()) dir = ".";
    // A short fixed name: one made from the file's own name could pass the 255-byte limit.
    std::string pattern = (dir / ".kaldo-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        const int err = errno;
        if ((err == EACCES || err == EPERM) && old && access(target.c_str(), W_OK) == 0)
            return WriteInPlace(target, bytes, true);
        return std::strerror(err);
    }
    auto fail = [&](int err) {
        close(fd);
        unlink(name.data());
        return std::string(std::strerror(err));
    };
    // A file that would change hands by the rename (another user's, saved through the group's
    // write permission) is written in place, so that it stays theirs.
    if (old && !KeepOwner(fd, *old)) {
        close(fd);
        unlink(name.data());
        return WriteInPlace(target, bytes, true);
    }
    // Keep the permissions of the file being replaced (after the owner: fchown clears set-id bits);
    // a new file gets the usual 0666 & ~umask.
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    if (!WriteAll(fd, bytes)) return fail(errno);
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int err = errno;
        unlink(name.data());
        return std::strerror(err);
    }
    if (rename(name.data(), target.c_str()) != 0) {
        const int err = errno;
        unlink(name.data());
        return std::strerror(err);
    }
    return {};
}

std::string WriteTarget(const std::string& path, std::string_view bytes) {
    int resolveError = 0, descriptor = -1;
    const std::string target = ResolveLinks(path, &descriptor, &resolveError);
    if (resolveError != 0) return std::strerror(resolveError);
    if (descriptor >= 0) return WriteToDescriptor(descriptor, bytes);

    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return WriteInPlace(target, bytes, false);
    if (exists && S_ISSOCK(st.st_mode)) return WriteToSocket(target, bytes);
    if (exists && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return "not a regular file";
    // A file made read-only is kept from being replaced, even by a user (root) who could.
    if (exists && (access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) return std::strerror(EACCES);
    // A rename would split the file from its other names, which would keep the old contents.
    if (exists && st.st_nlink > 1) return WriteInPlace(target, bytes, true);
    return ReplaceFile(target, exists ? &st : nullptr, bytes);
}

}  // namespace

std::string WriteToDescriptor(int fd, std::string_view bytes) {
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return std::strerror(errno);
    auto fail = [&](int err) {
        close(own);
        return std::string(std::strerror(err));
    };
    struct stat st {};
    if (fstat(own, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (S_ISREG(st.st_mode)) {
        const int flags = fcntl(own, F_GETFL);
        const bool appending = flags != -1 && (flags & O_APPEND);
        const off_t at = appending ? st.st_size : lseek(own, 0, SEEK_CUR);
        if (at >= 0)
            if (const int err = Reserve(own, st, at, bytes.size(), appending); err != 0) return fail(err);
    }
    if (!WriteAll(own, bytes)) return fail(errno);
    if (close(own) != 0) return std::strerror(errno);
    return {};
}

int OwnDescriptorNamed(const std::string& path) {
    int descriptor = -1, err = 0;
    ResolveLinks(path, &descriptor, &err);
    return err == 0 ? descriptor : -1;
}

void SetPipeReaderWait(std::chrono::milliseconds wait) { ReaderWait() = wait; }

void SetWriteFailureObserver(WriteFailureObserver observer) { Observer() = std::move(observer); }

void ReportWriteFailure(const std::string& path, const std::string& why) {
    if (!why.empty() && Observer()) Observer()(path, why);
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string why = WriteTarget(path, bytes);
    if (!why.empty() && Observer()) Observer()(path, why);
    return why;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error, std::size_t limit) {
    return ReadFileBytes(path, bytes, error, limit, false);
}

bool ReadFileHead(const std::string& path, std::string& bytes, std::size_t count) {
    return ReadFileBytes(path, bytes, nullptr, count, true);
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error, std::size_t limit, bool head) {
    // Opening a FIFO that no program writes to would block for good; without blocking it reads
    // as empty.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        close(fd);
        if (error) *error = std::strerror(EISDIR);
        return false;
    }
    // A device or pipe may never end (/dev/zero): it is read only up to a size no document
    // reaches through one.
    if (!known || !S_ISREG(st.st_mode)) limit = std::min(limit, kStreamReadLimit);
    bytes.clear();
    if (st.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
        PopulateBuffer(bytes.data(), bytes.capacity());
    }
    char buffer[65536];
    for (;;) {
        if (head && bytes.size() >= limit) {
            bytes.resize(limit);
            break;
        }
        if (bytes.size() > limit) {
            close(fd);
            bytes.clear();
            bytes.shrink_to_fit();
            if (error) *error = std::strerror(EFBIG);
            return false;
        }
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

}  // namespace kaldo
