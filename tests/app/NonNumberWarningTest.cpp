#include "app/NonNumberWarning.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrelin::test
{
namespace
{

// Catches a warning that is shown with nothing to report, one box per report
// (a burst of not-a-number samples would bury the desktop in boxes), a
// report taken while a box is open that shows a second box later anyway, and
// a warning that never comes back after the box is dismissed.
TEST (NonNumberWarning, OneBoxAtATimeUntilDismissed)
{
    int pending = 0;
    std::vector<std::function<void()>> boxes;
    NonNumberWarning warning ([&] { return std::exchange (pending, 0); },
                              [&] (std::function<void()> onDismissed) { boxes.push_back (std::move (onDismissed)); });

    struct Step { const char* what; int reports; bool dismissFirst; size_t boxesAfter; bool showing; };
    const Step steps[] = {
        { "nothing to report", 0, false, 0, false },
        { "a burst of reports", 480, false, 1, true },
        { "more reports while open", 3, false, 1, true },
        { "dismissed, nothing new", 0, true, 1, false },
        { "a new report after dismissal", 1, false, 2, true },
    };
    for (const auto& step : steps)
    {
        if (step.dismissFirst)
            boxes.back()();
        pending = step.reports;
        warning.poll();
        EXPECT_EQ (boxes.size(), step.boxesAfter) << step.what;
        EXPECT_EQ (warning.isShowing(), step.showing) << step.what;
    }
}

// Catches a box whose dismissal callback reaches into a warning object that
// is already gone (the editor may close first). Only the address sanitizer
// sees that use after free; elsewhere the test cannot fail.
TEST (NonNumberWarning, SanitizerSeesNoUseAfterFreeWhenDismissedAfterTheWarningIsGone)
{
    std::function<void()> dismiss;
    {
        NonNumberWarning warning ([] { return 1; }, [&] (std::function<void()> onDismissed) { dismiss = std::move (onDismissed); });
        warning.poll();
    }
    ASSERT_TRUE (dismiss != nullptr);
    dismiss();
}

} // namespace
} // namespace tavrelin::test
