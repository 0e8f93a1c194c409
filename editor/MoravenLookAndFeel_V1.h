#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// The system's look-and-feel: nine scheme colours mapped onto the framework's
// colour ids, the knob picture, and the drawing of every window the
// application shows.
class MoravenLookAndFeel_V1 : public juce::LookAndFeel_V3
{
public:
    class ColourScheme
    {
    public:
        // A fixed underlying type, so that any int, negative ones included,
        // is a valid value to ask getUIColour about.
        enum UIColour : int
        {
            windowBackground = 0,
            widgetBackground,
            menuBackground,
            outline,
            defaultText,
            defaultFill,
            highlightedText,
            highlightedFill,
            menuText,

            numColours
        };

        ColourScheme (juce::Colour windowBackground, juce::Colour widgetBackground, juce::Colour menuBackground,
                      juce::Colour outline, juce::Colour defaultText, juce::Colour defaultFill,
                      juce::Colour highlightedText, juce::Colour highlightedFill, juce::Colour menuText) noexcept;
        ColourScheme (juce::uint32 windowBackground, juce::uint32 widgetBackground, juce::uint32 menuBackground,
                      juce::uint32 outline, juce::uint32 defaultText, juce::uint32 defaultFill,
                      juce::uint32 highlightedText, juce::uint32 highlightedFill, juce::uint32 menuText) noexcept;

        juce::Colour getUIColour (UIColour index) const noexcept;

        bool operator== (const ColourScheme& other) const noexcept;
        bool operator!= (const ColourScheme& other) const noexcept;

    private:
        juce::Colour palette[numColours];
    };

    MoravenLookAndFeel_V1();
    ~MoravenLookAndFeel_V1() override;

    static ColourScheme getDefaultColourScheme();
    static ColourScheme getPanelColourScheme();

    void setColourScheme (const ColourScheme& newScheme);
    void applyColourScheme();

    const ColourScheme& getCurrentColourScheme() const noexcept { return currentColourScheme; }
    const juce::Image& getKnobImage() const noexcept { return knobImage; }

private:
    // The scheme last applied; the drawing code reads its scheme colours here.
    ColourScheme currentColourScheme;
    // The knob picture at 120 x 120, drawn under every rotary knob; null when
    // the embedded picture cannot be decoded.
    juce::Image knobImage;

public:
    // Sliders and knobs

    // Combo boxes and tooltips

    // Document window

    // Buttons and toggles

    // Alert windows

    // Progress bars and property panels

    // Methods that keep the framework's drawing

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoravenLookAndFeel_V1)
};

} // namespace tavrelin
