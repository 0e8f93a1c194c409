#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The one main of the benchmarks that need the framework's runtime (message
// manager, desktop). It lives inside main: the runtime's shutdown list is a
// static made after any global, and would be gone before a global runtime
// ends.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
