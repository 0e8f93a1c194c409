#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

namespace tavrelin
{

// write(2)'s contract: bytes written, or -1 with errno set.
using WriteFunction = std::function<ssize_t (int fd, const void* data, size_t size)>;

// Replaces the target with the data, or leaves it exactly as it was: the
// bytes go to a hidden file beside the target, are checked written and synced
// to disk, and only then take the target's place. Missing parent folders are
// made. A failed attempt leaves no file of its own behind.
bool writeFileAtomically (const juce::File& target, const void* data, size_t size,
                          const WriteFunction& write = {});

enum class NewFileResult
{
    written,
    nameTaken, // something stood under the name, or came there while writing; left alone
    failed     // errno tells why
};

// Puts a new file with the data under the target's name, written as above,
// but never replaces anything that stands there: not even what appears under
// the name while the bytes are being written.
NewFileResult writeNewFileAtomically (const juce::File& target, const void* data, size_t size,
                                      const WriteFunction& write = {});

} // namespace tavrelin
