/*
 * Checks that the project's integer and switch parameter types answer exactly as JUCE's
 * AudioParameterInt and AudioParameterBool do. Each test builds a pair with the same arguments and
 * drives both through one list of normalised positions and one list of texts. At each step it
 * compares stored positions, engine values, texts and text parsing. A last test feeds NaN,
 * infinite and out-of-range positions and checks that the engine value either stays within the
 * range or stays as it was.
 */
#include "framework/parameters/AudioParameterBool.h"
#include "framework/parameters/AudioParameterInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The list holds both ends, points either side of 0.5 for the switch, and 0.02, which sits just
// under half of one 1/23 step (0.0217) of a 1 to 24 range.
const float positions[] = { 0.0f, 0.02f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.5001f, 0.73f, 0.99f, 1.0f };
// The texts mix numbers inside and outside 1 to 24, a negative, a fraction, switch words in varied
// case, an empty string and a non-number, so parsing is compared on bad input as well as good.
const char* texts[] = { "0", "1", "12", "24", "30", "-3", "on", "Off", "yes", "no", "TRUE", "false", "abc", "", "12.7" };

/** Drives ours and JUCE's through the same positions and texts; they must answer alike. */
template <typename Ours, typename Juces>
void expectSamePositionsTextsAndValues (Ours& parameter, Juces& reference)
{
    // The virtual calls go through the base-class reference so the overrides are what gets
    // compared; get() is read from the concrete objects, since only the typed classes have it.
    juce::AudioProcessorParameter& ref = reference;

    for (const auto position : positions)
    {
        // Both parameters receive the same position before each comparison, and getText is asked
        // about that same position.
        ref.setValue (position);
        parameter.setValue (position);
        EXPECT_EQ (parameter.getValue(), ref.getValue()) << position;
        EXPECT_EQ (parameter.get(), reference.get()) << position;
        EXPECT_EQ (parameter.getText (position, 0), ref.getText (position, 0)) << position;
    }

    for (const auto* text : texts)
        EXPECT_EQ (parameter.getValueForText (text), ref.getValueForText (text)) << text;
}

TEST (AudioParameterInt, BehavesAsJucesIntegerParameter)
{
    juce::AudioParameterInt reference ({ "stages", 1 }, "Stages", 1, 24, 24);
    tovik::AudioParameterInt parameter ({ "stages", 1 }, "Stages", 1, 24, 24);
    juce::AudioProcessorParameter& ref = reference;

    EXPECT_EQ (parameter.getNumSteps(), ref.getNumSteps());
    EXPECT_EQ (parameter.getDefaultValue(), ref.getDefaultValue());
    EXPECT_EQ (parameter.getValue(), ref.getValue());
    EXPECT_EQ (parameter.isDiscrete(), ref.isDiscrete());
    EXPECT_EQ (parameter.get(), reference.get());

    expectSamePositionsTextsAndValues (parameter, reference);
}

TEST (AudioParameterBool, BehavesAsJucesSwitchParameter)
{
    // Both default states are run, since the default position and the starting value follow from
    // them.
    for (const bool defaultValue : { false, true })
    {
        juce::AudioParameterBool reference ({ "freeze", 1 }, "Freeze", defaultValue);
        tovik::AudioParameterBool parameter ({ "freeze", 1 }, "Freeze", defaultValue);
        juce::AudioProcessorParameter& ref = reference;

        EXPECT_EQ (parameter.getNumSteps(), ref.getNumSteps());
        EXPECT_EQ (parameter.getDefaultValue(), ref.getDefaultValue());
        EXPECT_EQ (parameter.getValue(), ref.getValue());
        EXPECT_EQ (parameter.isDiscrete(), ref.isDiscrete());
        EXPECT_EQ (parameter.isBoolean(), ref.isBoolean());
        EXPECT_EQ (parameter.getAllValueStrings(), ref.getAllValueStrings());

        expectSamePositionsTextsAndValues (parameter, reference);
    }
}

TEST (DiscreteParameters, PositionsThatAreNotNumbersOrOutOfRangeNeverReachTheEngine)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    tovik::AudioParameterInt stages ({ "stages", 1 }, "Stages", 1, 24, 24);
    stages.setValue (0.5f);
    const auto before = stages.get();
    // A NaN position leaves the engine value as it was. Infinities and -4 are held to the range
    // ends, and -4 stores position 0.
    stages.setValue (nan);
    EXPECT_EQ (stages.get(), before);
    stages.setValue (infinity);
    EXPECT_EQ (stages.get(), 24);
    stages.setValue (-infinity);
    EXPECT_EQ (stages.get(), 1);
    stages.setValue (-4.0f);
    EXPECT_EQ (stages.get(), 1);
    EXPECT_EQ (stages.getValue(), 0.0f);

    tovik::AudioParameterBool freeze ({ "freeze", 1 }, "Freeze", true);
    // The switch ignores NaN and stays on; 7 and -7 store as 1 and 0.
    freeze.setValue (nan);
    EXPECT_TRUE (freeze.get());
    EXPECT_EQ (freeze.getValue(), 1.0f);
    freeze.setValue (7.0f);
    EXPECT_EQ (freeze.getValue(), 1.0f);
    freeze.setValue (-7.0f);
    EXPECT_EQ (freeze.getValue(), 0.0f);
    EXPECT_FALSE (freeze.get());
}
} // namespace
