#include "processor/AtomicFileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavrelin
{

bool writeFileAtomically (const juce::File& target, const void* data, size_t size, const WriteFunction& write)
{
    if (target.isDirectory())
        return false;

    const auto parent = target.getParentDirectory();
    if (! parent.isDirectory() && parent.createDirectory().failed())
        return false;

    const auto temporary = parent.getNonexistentChildFile ("." + target.getFileName() + ".partial", "", false);
    const auto temporaryPath = temporary.getFullPathName();

    const int fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    bool ok = true;
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (ok && written < size)
    {
        const ssize_t n = write ? write (fd, bytes + written, size - written)
                                : ::write (fd, bytes + written, size - written);
        if (n > 0)
            written += (size_t) n;
        else if (! (n < 0 && errno == EINTR))
            ok = false;
    }

    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        ::unlink (temporaryPath.toRawUTF8());
    return ok;
}

} // namespace tavrelin
