#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace tavrelin::test
{

// Counts the framework's assertion failures made while it lives. A debug
// build prints each one to the standard error stream and goes on; a release
// build compiles them out, so there it counts none. What was printed goes on
// to the real stream afterwards.
class FrameworkAssertionCount
{
public:
    FrameworkAssertionCount()
    {
        std::fflush (stderr);
        savedStream = dup (STDERR_FILENO);
        dup2 (fileno (captured), STDERR_FILENO);
    }

    ~FrameworkAssertionCount() { stop(); }

    FrameworkAssertionCount (const FrameworkAssertionCount&) = delete;
    FrameworkAssertionCount& operator= (const FrameworkAssertionCount&) = delete;

    int stop()
    {
        if (savedStream >= 0)
        {
            std::fflush (stderr);
            dup2 (savedStream, STDERR_FILENO);
            close (savedStream);
            savedStream = -1;

            std::rewind (captured);
            char buffer[4096];
            for (size_t n; (n = std::fread (buffer, 1, sizeof buffer, captured)) > 0;)
            {
                text.append (buffer, n);
                std::fwrite (buffer, 1, n, stderr);
            }
            std::fclose (captured);
        }

        int count = 0;
        for (auto at = text.find (marker); at != std::string::npos; at = text.find (marker, at + 1))
            ++count;
        return count;
    }

private:
    static constexpr const char* marker = "JUCE Assertion failure";
    std::FILE* captured = std::tmpfile();
    int savedStream = -1;
    std::string text;
};

} // namespace tavrelin::test
