#include "processor/ControllerToneRelay.h"

namespace tavrelin
{

namespace
{
// Often enough that a knob on screen follows a moving controller smoothly.
constexpr int kMovingPeriodMs = 20;
// A controller at rest is watched less often, so that an idle app wakes
// seldom; its next change still arrives within this period, and from then
// on the relay polls at the moving rate again.
constexpr int kRestingPeriodMs = 50;
// Quiet ticks at the moving rate (one second) before the relay rests.
constexpr int kQuietTicksBeforeRest = 50;
} // namespace

ControllerToneRelay::ControllerToneRelay (juce::RangedAudioParameter& t) : tone (t)
{
    startTimer (kRestingPeriodMs);
}

ControllerToneRelay::~ControllerToneRelay()
{
    stopTimer();
}

bool ControllerToneRelay::deliver()
{
    const int value = pending.exchange (-1, std::memory_order_acquire);
    if (value < 0)
        return false;
    tone.setValueNotifyingHost ((float) value / 127.0f);
    return true;
}

void ControllerToneRelay::timerCallback()
{
    if (deliver())
    {
        quietTicks = 0;
        if (getTimerInterval() != kMovingPeriodMs)
            startTimer (kMovingPeriodMs);
    }
    else if (getTimerInterval() == kMovingPeriodMs && ++quietTicks >= kQuietTicksBeforeRest)
    {
        startTimer (kRestingPeriodMs);
    }
}

} // namespace tavrelin
