#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace tavrelin
{

// Reads a regular file whole through one descriptor. The name is opened once
// and without waiting, and the open file is what is checked: a named pipe or
// a device put under the name, even just after a caller looked at it, is
// refused instead of holding the reading thread until a writer comes.
//
// Gives nothing for anything but a regular file, a file that cannot be read
// to its end, one holding more than maxBytes (the limit holds for what is
// read, whatever size the file reports), or once `stopRequested` answers
// true; it is asked before each 64 KB step of the reading.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes,
                                                  const std::function<bool()>& stopRequested = {});

} // namespace tavrelin
