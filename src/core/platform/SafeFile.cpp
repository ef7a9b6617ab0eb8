#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kaldo {

namespace {

// Follows symbolic links to the file they name; an empty result with *err set when a link cannot
// be read or they go round in a loop. A link to a file not yet there names the file to create.
std::string ResolveLinks(const std::string& path, int* err) {
    namespace fs = std::filesystem;
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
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

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes into the file itself: a device or FIFO takes the bytes as a stream; a regular file first
// gets room for all of them, so that a full disk refuses the save before a byte is changed.
std::string WriteInPlace(const std::string& path, std::string_view bytes, bool regular) {
    // A FIFO with no reader would block the open for good; a reader started along with the
    // program is given a moment to open its end, then the save fails.
    int fd = -1;
    for (int tries = 0; tries < 100; ++tries) {
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 || errno != ENXIO) break;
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
        const auto size = static_cast<off_t>(bytes.size());
        if (size > st.st_size) {
            const int err = posix_fallocate(fd, st.st_size, size - st.st_size);
            if (err != 0 && err != EOPNOTSUPP && err != EINVAL) return fail(err);
        }
    }
    if (!WriteAll(fd, bytes)) return fail(errno);
    if (regular && (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)) return fail(errno);
    if (close(fd) != 0) return std::strerror(errno);
    return {};
}

WriteFailureObserver& Observer() {
    static WriteFailureObserver observer;
    return observer;
}

std::string WriteTarget(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    int resolveError = 0;
    const std::string target = ResolveLinks(path, &resolveError);
    if (resolveError != 0) return std::strerror(resolveError);

    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return WriteInPlace(target, bytes, false);
    if (exists && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return "not a regular file";
    // A file made read-only is kept from being replaced, even by a user (root) who could.
    if (exists && (access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) return std::strerror(EACCES);

    fs::path dir = fs::path(target).parent_path();
    if (dir.empty()) dir = ".";
    // A short fixed name: one made from the file's own name could pass the 255-byte limit.
    std::string pattern = (dir / ".kaldo-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        const int err = errno;
        if ((err == EACCES || err == EPERM) && exists && access(target.c_str(), W_OK) == 0)
            return WriteInPlace(target, bytes, true);
        return std::strerror(err);
    }
    auto fail = [&](int err) {
        close(fd);
        unlink(name.data());
        return std::string(std::strerror(err));
    };
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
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

}  // namespace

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
    if (st.st_size > 0) bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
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
