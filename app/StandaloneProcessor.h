#pragma once

#include "app/JackDeviceWatch.h"
#include "app/NonNumberWarning.h"
#include "app/QuitSignals.h"
#include "processor/TavrelinAudioProcessor.h"

namespace tavrelin
{

// The processor as the stand-alone app runs it: failures are shown in
// message boxes, the data folder becomes the current directory, samples that
// were not a number raise the "NAN" warning, a JACK device that cannot play
// is let go, and a quit by signal keeps the session.
class StandaloneProcessor : public TavrelinAudioProcessor
{
public:
    StandaloneProcessor();

private:
    // Declared in the derived class so that it stops polling before the
    // processor's engine goes.
    NonNumberWarning nonNumberWarning;
    JackDeviceWatch jackDeviceWatch;
    QuitSignals quitSignals;
};

} // namespace tavrelin
