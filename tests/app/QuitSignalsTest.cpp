#include "app/QuitSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavrelin::test
{
namespace
{

// Stands in for the handler installed before the app's: the framework's for
// SIGINT, the default action, which would end the test, for the others.
volatile std::sig_atomic_t caughtBefore = 0;
void catchBefore (int)
{
    caughtBefore = caughtBefore + 1;
}

// Catches a signal the app does not take over (the framework's SIGINT
// handler quits without saving; SIGTERM and SIGHUP end the process), a
// handler that quits by itself instead of leaving it to the message thread,
// a flag that stays raised and quits again at every poll, and a handler left
// behind when the watch goes, or one before it that is not put back.
TEST (QuitSignals, EachSignalQuitsOnceFromTheMessageThread)
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (strsignal (signal));
        struct sigaction before {}, saved {};
        before.sa_handler = catchBefore;
        sigemptyset (&before.sa_mask);
        sigaction (signal, &before, &saved);
        caughtBefore = 0;
        int quits = 0;
        {
            QuitSignals quitSignals ([&quits] { ++quits; });
            quitSignals.poll();
            EXPECT_EQ (0, quits) << "no signal, no quit";

            // raise() returns once the handler has run.
            raise (signal);
            EXPECT_EQ (0, quits) << "the handler only raises the flag";
            quitSignals.poll();
            EXPECT_EQ (1, quits) << "the message thread quits";
            EXPECT_EQ (0, caughtBefore) << "the handler before is replaced";
            quitSignals.poll();
            EXPECT_EQ (1, quits) << "one signal, one quit";
        }
        raise (signal);
        EXPECT_EQ (1, caughtBefore) << "the handler before is back";
        sigaction (signal, &saved, nullptr);
    }
}

} // namespace
} // namespace tavrelin::test
