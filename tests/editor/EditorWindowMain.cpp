// The editor's window tests draw with real fonts and talk to an X server:
// each test process starts a private Xvfb, so no run sees another's windows.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class PrivateXServer
{
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe (fds) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close (fds[0]);
            // The server ends with the test, even one that crashes.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const auto fd = std::to_string (fds[1]);
            std::freopen ("/dev/null", "w", stdout);
            std::freopen ("/dev/null", "w", stderr);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", (char*) nullptr);
            _exit (127);
        }
        close (fds[1]);
        std::string number;
        char c;
        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (fds[0]);
        if (! number.empty())
            setenv ("DISPLAY", (":" + number).c_str(), 1);
        unsetenv ("XAUTHORITY");
    }

    ~PrivateXServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

private:
    pid_t pid = -1;
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    PrivateXServer display;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
    }
    return result;
}
