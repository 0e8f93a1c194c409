#include "processor/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tavrelin
{

namespace
{
// The temporary file goes, and the error that stopped the write stays.
void removeTemporary (const juce::String& path)
{
    const int error = errno;
    ::unlink (path.toRawUTF8());
    errno = error;
}

// The data written and synced into a new hidden file beside the target;
// returns its path, or an empty string (errno set) with nothing left behind.
juce::String writeTemporaryBeside (const juce::File& target, const void* data, size_t size, const WriteFunction& write)
{
    const auto parent = target.getParentDirectory();
    if (! parent.isDirectory() && parent.createDirectory().failed())
        return {};

    const auto temporary = parent.getNonexistentChildFile ("." + target.getFileName() + ".partial", "", false);
    const auto temporaryPath = temporary.getFullPathName();

    const int fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};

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
    if (ok)
        return temporaryPath;
    removeTemporary (temporaryPath);
    return {};
}

// Moves the file into place only if nothing stands under the name. Where the
// file system cannot rename that way, a hard link does the same: it too
// fails on any name that exists, a dangling link included.
bool moveIntoFreeName (const juce::String& from, const juce::String& to)
{
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;
    ::unlink (from.toRawUTF8());
    return true;
}

} // namespace

bool writeFileAtomically (const juce::File& target, const void* data, size_t size, const WriteFunction& write)
{
    if (target.isDirectory())
        return false;

    const auto temporaryPath = writeTemporaryBeside (target, data, size, write);
    if (temporaryPath.isEmpty())
        return false;

    if (::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    removeTemporary (temporaryPath);
    return false;
}

NewFileResult writeNewFileAtomically (const juce::File& target, const void* data, size_t size, const WriteFunction& write)
{
    const auto temporaryPath = writeTemporaryBeside (target, data, size, write);
    if (temporaryPath.isEmpty())
        return NewFileResult::failed;

    if (moveIntoFreeName (temporaryPath, target.getFullPathName()))
        return NewFileResult::written;
    removeTemporary (temporaryPath);
    return errno == EEXIST ? NewFileResult::nameTaken : NewFileResult::failed;
}

} // namespace tavrelin
