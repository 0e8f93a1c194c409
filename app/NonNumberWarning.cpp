/*
 * Each 100 ms poll reads the engine's report count and, if it is non-zero and no box is open,
 * shows one; the box's dismissal clears the shared flag.
 */
#include "app/NonNumberWarning.h"

namespace tavrelin
{

NonNumberWarning::NonNumberWarning (ReportSource s, Dialogs d)
    : source (std::move (s)), dialogs (std::move (d))
{
    startTimer (100);
}

NonNumberWarning::~NonNumberWarning()
{
    stopTimer();
}

void NonNumberWarning::poll()
{
    const int reports = source();
    if (reports == 0 || *showing)
        return;

    *showing = true;
    dialogs.report ({ "NAN", "nan", DialogIcon::warning, [flag = showing] { *flag = false; } });
}

} // namespace tavrelin
