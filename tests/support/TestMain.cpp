#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The message manager (timers, parameter notifications) and, for the editor's
// tests, the desktop, for the whole run. Set up only when tests run, so that
// listing them needs no display; the engine tests do not mind it.
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

// The one main of every test executable.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
