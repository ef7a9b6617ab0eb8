#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kaldo {

// Writes bytes to path so that an existing file is never left half-written: through a temporary
// file in the same folder that is flushed to disk and then renamed over the old file, which keeps
// its owner, group and permissions. A symbolic link is followed and the file it points to is
// replaced, so the link stays a link. A file the rename could not keep as it was (one with other
// hard links, or an owner or group this process may not give) is rewritten in place instead, as is
// a writable file in a folder the user may not write to: room for the new contents is reserved
// first, so that a full disk refuses the save before a byte is changed. A character device, FIFO or
// socket (/dev/null, a pipe) is written as it is, never replaced by a regular file; a FIFO that
// nothing reads within two seconds fails the write. A name of one of this process's descriptors
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one) writes through that descriptor, at its
// offset. A file without write permission is refused. Returns an empty string on success,
// otherwise the reason (UTF-8).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes bytes through a duplicate of descriptor fd (1 for standard output), at its offset; a
// regular file behind it first gets room for them. A reader that went away fails the write
// ("Broken pipe") instead of ending the program. The reason on failure, else empty.
std::string WriteToDescriptor(int fd, std::string_view bytes);

// The descriptor of this process that path names through any links (/dev/stdout is 1), or -1.
int OwnDescriptorNamed(const std::string& path);

// How long a write to a FIFO waits for a program to open its reading end (two seconds unless
// set; the tests shorten it).
void SetPipeReaderWait(std::chrono::milliseconds wait);

// Called with the path and reason of every write above that fails, whoever asked for it, so that
// a run with no one to read a message box can still report it. One observer at a time; an empty
// function removes it.
using WriteFailureObserver = std::function<void(const std::string& path, const std::string& why)>;
void SetWriteFailureObserver(WriteFailureObserver observer);
// Tells the observer of a failed write made another way (a picture the face writes).
void ReportWriteFailure(const std::string& path, const std::string& why);

// Reads a whole file; false with the reason in *error when it cannot be read or holds more than
// limit bytes. A device or pipe is read up to kStreamReadLimit at most.
inline constexpr std::size_t kStreamReadLimit = std::size_t{256} << 20;
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error,
                   std::size_t limit = static_cast<std::size_t>(-1));

// The first count bytes of the file at path (fewer when it is shorter), read with the same care
// for FIFOs and devices; false when it cannot be opened or read.
bool ReadFileHead(const std::string& path, std::string& bytes, std::size_t count);

// Both of the above: head stops at limit, otherwise a file past limit is refused.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error, std::size_t limit, bool head);

}  // namespace kaldo
