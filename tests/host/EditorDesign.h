#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sylvane::test::EditorDesign
{

// The product's editor at its design size 740 x 312, as the hosted tests click it.

/** The light scheme's background, which a fresh user sees. */
const juce::Colour lightBackground (0xffb5b6ba);

// In the "Diffusion" section, between the Distance and Spread boxes; the Mod Depth knob's disc in "Mod".
constexpr juce::Point<int> sizeLinkButton { 164, 197 };
constexpr juce::Point<int> modDepthKnob { 423, 190 };

// The Predelay box in "Loop"; the low crossover's handle in the damping control (469, 73, 178, 87), at 300 Hz.
constexpr juce::Point<int> predelayBox { 316, 197 };
constexpr juce::Point<int> dampingCrossover { 469 + 70, 73 + 43 };

// The top bar, whose content runs from x = 11 to 733: the 300-pixel name button is centred at (372, 19), the
// 27-pixel arrows follow it 5 pixels to its right, and the logo starts at the content's left edge.
constexpr juce::Point<int> presetName { 372, 19 };
constexpr juce::Point<int> previousArrow { 540, 19 };
constexpr juce::Point<int> nextArrow { 567, 19 };
constexpr juce::Point<int> logo { 40, 19 };

// With the browser open, over the sections: the "Save" button at the top of its button column, and the second row
// of the factory list ("Blurred Edges").
constexpr juce::Point<int> saveButton { 652, 68 };
constexpr juce::Point<int> secondFactoryRow { 220, 85 };

/** A place a test clicks, and what lies there. */
struct Place
{
    const char* what;
    juce::Point<int> at;
};

/** One of each kind of control, each twice where a click changes or opens something that a second click takes back
    or closes: after the first click the keys would click again, after the second they would undo it.
*/
inline const std::vector<Place> eachKindOfControl {
    { "switch", sizeLinkButton }, { "switch, again", sizeLinkButton },
    { "knob", modDepthKnob },
    { "box slider", predelayBox },
    { "damping crossover", dampingCrossover },
    { "next-preset arrow", nextArrow },
    { "logo (About panel)", logo }, { "logo, again", logo },
    { "preset name (browser)", presetName }, { "preset name, again", presetName },
};

} // namespace sylvane::test::EditorDesign
