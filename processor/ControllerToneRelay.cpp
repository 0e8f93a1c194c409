#include "processor/ControllerToneRelay.h"

namespace tavrelin
{

ControllerToneRelay::ControllerToneRelay (juce::RangedAudioParameter& t) : tone (t)
{
    // Often enough that a knob on screen follows a controller smoothly.
    startTimer (20);
}

ControllerToneRelay::~ControllerToneRelay()
{
    stopTimer();
}

void ControllerToneRelay::deliver()
{
    const int value = pending.exchange (-1, std::memory_order_acquire);
    if (value >= 0)
        tone.setValueNotifyingHost ((float) value / 127.0f);
}

} // namespace tavrelin
