#include "processor/RegularFileRead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin
{

namespace
{
// Closes the descriptor on every way out of the reading.
class OpenFile
{
public:
    explicit OpenFile (int descriptorToOwn) : descriptor (descriptorToOwn) {}
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;

    int get() const noexcept { return descriptor; }

private:
    int descriptor;
};

constexpr size_t kReadStepBytes = 64 * 1024;
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes,
                                                  const std::function<bool()>& stopRequested)
{
    // Opened without blocking, a pipe returns at once and is refused below
    // like anything else that is not a regular file; a terminal is never
    // made the process's own.
    const OpenFile opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (opened.get() < 0 || ::fstat (opened.get(), &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    // A file system may pass the flag on to its reads of a regular file and
    // answer "try again"; this reading is meant to wait for the bytes.
    const int flags = ::fcntl (opened.get(), F_GETFL);
    if (flags < 0 || ::fcntl (opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::nullopt;

    // One byte past the limit is asked for, to tell a file at the limit from
    // a larger one. The reported size only sizes the first allocation.
    juce::MemoryBlock bytes (std::min ((size_t) std::max (info.st_size, (off_t) 0), maxBytes) + 1);
    size_t size = 0;
    for (;;)
    {
        if (stopRequested && stopRequested())
            return std::nullopt;
        bytes.ensureSize (std::min (size + kReadStepBytes, maxBytes + 1));
        const auto got = ::read (opened.get(), static_cast<char*> (bytes.getData()) + size,
                                 std::min (kReadStepBytes, maxBytes + 1 - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        size += (size_t) got;
        if (size > maxBytes)
            return std::nullopt;
    }
    bytes.setSize (size);
    return bytes;
}

} // namespace tavrelin
