#include "processor/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin
{

namespace
{
// Closes the descriptor on every way out.
struct Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;
    const int fd;
};

constexpr size_t kChunkBytes = 64 * 1024;
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes, const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop != nullptr && stop->load (std::memory_order_relaxed); };

    const Descriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (in.fd < 0 || ::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode) || (juce::uint64) info.st_size > maxBytes)
        return std::nullopt;

    // The size the file reports is only a hint: it may grow while it is read,
    // and the limit holds for what is read.
    juce::MemoryBlock bytes;
    size_t total = 0;
    for (;;)
    {
        if (stopped())
            return std::nullopt;
        const size_t room = juce::jmin (kChunkBytes, maxBytes + 1 - total);
        bytes.ensureSize (total + room);
        const ssize_t n = ::read (in.fd, static_cast<char*> (bytes.getData()) + total, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += (size_t) n;
        if (total > maxBytes)
            return std::nullopt;
    }
    bytes.setSize (total);
    return bytes;
}

} // namespace tavrelin
