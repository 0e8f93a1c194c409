#include "app/NonNumberWarning.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrelin::test
{
namespace
{

// Dialogs that keep every report, to be dismissed by hand.
Dialogs keeping (std::vector<Report>& boxes)
{
    Dialogs dialogs;
    dialogs.showReport = [&boxes] (Report report) { boxes.push_back (std::move (report)); };
    return dialogs;
}

// Catches a warning that is shown with nothing to report, one box per report
// (a burst of not-a-number samples would bury the desktop in boxes), a
// report taken while a box is open that shows a second box later anyway, a
// warning that never comes back after the box is dismissed, and a box that
// is not the "NAN" warning.
TEST (NonNumberWarning, OneBoxAtATimeUntilDismissed)
{
    int pending = 0;
    std::vector<Report> boxes;
    NonNumberWarning warning ([&] { return std::exchange (pending, 0); }, keeping (boxes));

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
            boxes.back().onDismissed();
        pending = step.reports;
        warning.poll();
        EXPECT_EQ (boxes.size(), step.boxesAfter) << step.what;
        EXPECT_EQ (warning.isShowing(), step.showing) << step.what;
    }
    for (const auto& box : boxes)
    {
        EXPECT_EQ (box.title, "NAN");
        EXPECT_EQ (box.message, "nan");
        EXPECT_EQ (box.icon, DialogIcon::warning);
    }
}

// Catches a tool without dialogs that fails at the first report, or stops
// polling for good.
TEST (NonNumberWarning, WithoutDialogsNothingOpens)
{
    NonNumberWarning warning ([] { return 1; }, Dialogs {});
    warning.poll();
    EXPECT_FALSE (warning.isShowing());
}

// Catches a box whose dismissal callback reaches into a warning object that
// is already gone (the editor may close first). Only the address sanitizer
// sees that use after free; elsewhere the test cannot fail.
TEST (NonNumberWarning, SanitizerSeesNoUseAfterFreeWhenDismissedAfterTheWarningIsGone)
{
    std::vector<Report> boxes;
    {
        NonNumberWarning warning ([] { return 1; }, keeping (boxes));
        warning.poll();
    }
    ASSERT_EQ (boxes.size(), 1u);
    boxes[0].onDismissed();
}

} // namespace
} // namespace tavrelin::test
