/*
 * Pins down the product's 29 parameters as a host sees them: their order, identifiers, names,
 * version hints and defaults. It checks the text shown at the start, middle and end of each range,
 * the plain value at the knob's middle, and how typed text, including non-numbers, maps to a
 * position. The AudioParameterFloat tests check that a position set by the host comes back bit for
 * bit while the stored plain value stays finite and inside the range. Each table of cases is run
 * in a loop against a fresh ParameterHost, with failures tagged by identifier and text.
 */
#include "framework/parameters/ParameterManager.h"
#include "support/ParameterHost.h"
#include "resources/ProductConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using sylvane::test::ParameterHost;

namespace
{
// defaultValue is in plain units, not a 0..1 position.
struct ParameterCase
{
    const char* identifier;
    const char* name;
    float defaultValue;
};

// The host's list, in order. Identifiers are the keys of saved automation and presets.
const ParameterCase productParameters[] = {
    { "inWidth", "Input Width", 0.0f },
    { "hiCut", "High Cut", 20000.0f },
    { "loCut", "Low Cut", 20.0f },
    { "stages", "Stages", 24.0f },
    { "shape", "Shape", 0.5f },
    { "distance", "Distance", 1.0f },
    { "spread", "Spread", 1.0f },
    { "sizeLink", "Distance/Spread Link", 1.0f },
    { "stereo", "Stereo", 1.0f },
    { "inertia", "Inertia", 0.5f },
    { "fb", "Feedback", 0.0f },
    { "fbPol", "Feedback Polarity", 0.0f },
    { "xFb", "Cross-Feedback", 0.0f },
    { "inf", "Infinite", 0.0f },
    { "freeze", "Freeze", 0.0f },
    { "predly", "Predelay", 0.05f },
    { "dly", "Delay", 0.05f },
    { "dlySync", "Delay Sync", 0.0f },
    { "dlyLink", "Delay Link", 0.0f },
    { "modRate", "Mod Rate", 1.0f },
    { "modDepth", "Mod Depth", 0.5f },
    { "loGain", "Low Gain", 1.0f },
    { "midGain", "Mid Gain", 1.0f },
    { "hiGain", "High Gain", 1.0f },
    { "loFreq", "Low Freq", 300.0f },
    { "hiFreq", "High Freq", 3000.0f },
    { "mix", "Mix", 0.5f },
    { "mixLock", "Mix Lock", 0.0f },
    { "outGain", "Output Gain", 1.0f },
};

TEST (ParameterSet, HostSeesTheTwentyNineParametersInOrder)
{
    ParameterHost host;
    const auto& parameters = host.getParameters();
    // ASSERT stops the test on a count mismatch, so indexing the table below never runs past its
    // end.
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (productParameters)));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = productParameters[i];
        // Every parameter must be a ranged parameter, otherwise the plain-value checks below could
        // not run.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.identifier)) << i;
        // A maximum length of 100 asks for the full name, so no name is cut short.
        EXPECT_EQ (parameter->getName (100), juce::String::fromUTF8 (expected.name)) << expected.identifier;
        EXPECT_EQ (parameter->getVersionHint(), 1) << expected.identifier;
        EXPECT_TRUE (parameter->isAutomatable()) << expected.identifier;
        // The tolerance is relative for large defaults and absolute near zero: hiCut's 20000
        // allows 0.004, while a default of 0 allows 1e-6.
        const auto tolerance = std::max (1.0e-6f, expected.defaultValue * 2.0e-7f);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue, tolerance)
            << expected.identifier;
        // A freshly built host holds each parameter at its default.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), expected.defaultValue, tolerance) << expected.identifier;
    }
}

TEST (ParameterSet, MembersAndGroupFollowTheSameOrder)
{
    ParameterHost host;
    auto& set = host.parameterManager.getParameterSet<ParameterSet>();
    EXPECT_EQ (set.group.identifier, "Parameters");
    EXPECT_EQ (set.group.name, "Parameters");
    ASSERT_EQ (set.group.entries.size(), std::size (productParameters));

    for (size_t i = 0; i < set.group.entries.size(); ++i)
    {
        // Each group entry must hold a parameter, in the same order as the host list.
        const auto* parameter = set.group.entries[i].parameter;
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->identifier, juce::String (productParameters[i].identifier));
        // The model and the host share the same audio parameter object, not a copy.
        EXPECT_EQ (parameter->audioParameter, host.getParameters()[static_cast<int> (i)]);
        EXPECT_EQ (parameter->valueTreeState, &host.parameterManager.valueTreeState);
        EXPECT_TRUE (parameter->hasComponent());
    }

    EXPECT_EQ (set.mixLock.settings.shortName, tovik::padlockIcon);
    EXPECT_EQ (set.mixLock.settings.onText, tovik::lockIcon);
    EXPECT_EQ (set.inWidth.settings.shortName, "Width");
    EXPECT_TRUE (set.hiCut.settings.shortName.isEmpty());
    EXPECT_EQ (set.outGain.settings.widgetWidth, 68);
    EXPECT_EQ (set.sizeLink.settings.widgetHeight, 27);
    // Predly's range ends at 2 s, and it has no delay sync.
    EXPECT_EQ (set.predly.traits.limitEnd, 2.0f);
    EXPECT_EQ (set.predly.traits.sync.delaySync, nullptr);
}

struct PositionTextCase
{
    const char* identifier;
    const char* atStart;
    const char* atMiddle;
    const char* atEnd;
};

TEST (ParameterSet, TextsAtStartMiddleAndEnd)
{
    ParameterHost host;

    const PositionTextCase cases[] = {
        { "inWidth", "-100%", "0.00%", "100%" },
        { "hiCut", "20.0 Hz", "632 Hz", "20.0 kHz" },
        { "loFreq", "20.0 Hz", "632 Hz", "20.0 kHz" },
        { "modRate", "0.10 Hz", "1.00 Hz", "10.0 Hz" },
        { "shape", ".000", ".500", "1.000" },
        { "distance", "1.00%", "100%", "300%" },
        { "stereo", "0.00%", "100%", "300%" },
        { "modDepth", "0.00%", "100%", "300%" },
        { "inertia", "0.00", "0.50", "5.00" },
        { "loGain", "0.10", "0.50", "1.00" },
        { "fb", "0.00%", "50.0%", "100%" },
        { "predly", "0.0 ms", "200 ms", "2.00 s" },
        { "dly", "0.0 ms", "200 ms", "2.00 s" },
        { "mix", "0.00%", "50.0%", "100%" },
        { "outGain", "-60.0 dB", "0.00 dB", "12.0 dB" },
        { "stages", "1", "12", "24" },
        { "freeze", "Off", "On", "On" },
    };

    for (const auto& c : cases)
    {
        auto& parameter = host.parameter (c.identifier);
        // A length of 0 sets no limit on the text.
        EXPECT_EQ (parameter.getText (0.0f, 0), c.atStart) << c.identifier;
        EXPECT_EQ (parameter.getText (0.5f, 0), c.atMiddle) << c.identifier;
        // Freeze is a switch, so 0.5 already shows "On".
        EXPECT_EQ (parameter.getText (1.0f, 0), c.atEnd) << c.identifier;
    }

    // The current text is shape's default of 0.5 in its three-decimal format.
    EXPECT_EQ (host.parameter ("shape").getCurrentValueAsText(), ".500");
}

TEST (ParameterSet, MiddleOfTheKnobGivesTheCentreValues)
{
    ParameterHost host;

    const std::pair<const char*, float> centres[] = {
        { "predly", 0.2f }, { "dly", 0.2f },     { "distance", 1.0f }, { "spread", 1.0f },   { "stereo", 1.0f },
        { "modDepth", 1.0f }, { "inertia", 0.5f }, { "loGain", 0.5f },  { "midGain", 0.5f }, { "hiGain", 0.5f },
        { "outGain", 1.0f }, { "modRate", 1.0f }, { "hiCut", 632.4555f }, { "loFreq", 632.4555f },
    };

    for (const auto& [identifier, centre] : centres)
        EXPECT_NEAR (host.parameter (identifier).convertFrom0to1 (0.5f), centre, centre * 2.0e-5f) << identifier;
}

struct ParsedCase
{
    const char* identifier;
    const char* text;
    float plainValue;
};

TEST (ParameterSet, TypedTextBecomesThePlainValue)
{
    ParameterHost host;

    const ParsedCase cases[] = {
        { "hiCut", "2.5k", 2500.0f },       { "hiCut", "2.5 kHz", 2500.0f }, { "loFreq", "440", 440.0f },
        { "hiCut", "50 kHz", 20000.0f },     { "hiCut", "5", 20.0f },         { "predly", "50 ms", 0.05f },
        { "dly", "1.5", 1.5f },              { "dly", "9 s", 2.0f },          { "outGain", "-6 dB", 0.50118723f },
        { "outGain", "-100 dB", 0.001f },    { "mix", "25%", 0.25f },         { "inWidth", "-50", -0.5f },
        { "distance", "5", 0.05f },          { "shape", "0.25", 0.25f },      { "shape", "1.5 s", 1.0f },
        { "inertia", "2", 2.0f },            { "stages", "12", 12.0f },
    };

    for (const auto& c : cases)
    {
        auto& parameter = host.parameter (c.identifier);
        // The tolerance is relative, 1e-4 of the expected value, so small results such as 0.001
        // are checked as tightly as 20000.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValueForText (c.text)), c.plainValue, std::abs (c.plainValue) * 1.0e-4f)
            << c.identifier << " " << c.text;
    }
}

TEST (ParameterSet, TextThatIsNotAFiniteNumberNeverBecomesNaN)
{
    ParameterHost host;

    struct Case
    {
        const char* identifier;
        const char* text;
        float position;
    };

    const Case cases[] = {
        { "hiCut", "nan", 0.0f },   { "hiCut", "inf", 1.0f },      { "hiCut", "-inf", 0.0f },  { "hiCut", "inf kHz", 1.0f },
        { "shape", "nan", 0.0f },   { "shape", "inf", 1.0f },      { "shape", "-inf", 0.0f },  { "predly", "nan", 0.0f },
        { "predly", "inf", 1.0f },  { "distance", "nan", 0.0f },   { "outGain", "inf dB", 1.0f },
        { "outGain", "-inf dB", 0.0f }, { "mix", "1e300", 1.0f },  { "mix", "-1e300", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto position = host.parameter (c.identifier).getValueForText (c.text);
        EXPECT_FALSE (std::isnan (position)) << c.identifier << " " << c.text;
        // "nan" lands on position 0 and "inf" on position 1, and values beyond the range such as
        // 1e300 are limited to the nearest end.
        EXPECT_FLOAT_EQ (position, c.position) << c.identifier << " " << c.text;
    }

    // Unparsable decibel text reads as 0 dB.
    auto& outGain = host.parameter ("outGain");
    EXPECT_NEAR (outGain.convertFrom0to1 (outGain.getValueForText ("nan")), 1.0f, 1.0e-5f);
}

//==============================================================================
TEST (AudioParameterFloat, PositionSetByTheHostComesBackUnchanged)
{
    ParameterHost host;

    for (auto* parameter : host.getParameters())
    {
        // Parameters of other types, such as switches, are skipped.
        auto* floatParameter = dynamic_cast<tovik::AudioParameterFloat*> (parameter);

        if (floatParameter == nullptr)
            continue;

        // The largest int as a step count means the host sees the parameter as continuous.
        EXPECT_EQ (floatParameter->getNumSteps(), 2147483647);

        // 0.99999994 is the largest float below 1, testing that positions near the end survive
        // exactly.
        for (const float position : { 0.0f, 0.3f, 0.123456789f, 0.5f, 0.99999994f, 1.0f })
        {
            floatParameter->setValue (position);
            // The position returned is the one stored, not one rebuilt from the plain value.
            EXPECT_EQ (floatParameter->getValue(), position) << floatParameter->getParameterID();
            // The stored plain value is derived from the position through the range.
            EXPECT_EQ (floatParameter->value.load(), floatParameter->convertFrom0to1 (position));
        }
    }
}

TEST (AudioParameterFloat, PositionsOutsideTheRangeOrNotNumbersNeverReachTheEngine)
{
    ParameterHost host;
    auto* hiCut = host.parameterManager.getParameterSet<ParameterSet>().hiCut.getAudioParameter();
    ASSERT_NE (hiCut, nullptr);

    hiCut->setValue (0.25f);
    // The plain value is kept so the rejected NaN below can be shown to change nothing.
    const auto plainBefore = hiCut->get();

    hiCut->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (hiCut->getValue(), 0.25f);
    EXPECT_EQ (hiCut->get(), plainBefore);

    // A position above 1 is held to 1, its plain value to hiCut's 20 kHz end.
    hiCut->setValue (1.5f);
    EXPECT_EQ (hiCut->getValue(), 1.0f);
    EXPECT_NEAR (hiCut->get(), 20000.0f, 0.01f);

    hiCut->setValue (-3.0f);
    EXPECT_EQ (hiCut->getValue(), 0.0f);
    EXPECT_NEAR (hiCut->get(), 20.0f, 1.0e-4f);

    hiCut->setValue (std::numeric_limits<float>::infinity());
    EXPECT_EQ (hiCut->getValue(), 1.0f);
    hiCut->setValue (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (hiCut->getValue(), 0.0f);
    EXPECT_TRUE (std::isfinite (hiCut->get()));

    // Even a NaN position produces some text rather than an empty string.
    EXPECT_FALSE (hiCut->getText (std::numeric_limits<float>::quiet_NaN(), 0).isEmpty());
}

TEST (AudioParameterFloat, DefaultTextAndParserWithoutUnitFunctions)
{
    juce::NormalisableRange<float> range (0.0f, 2.0f);
    range.interval = 0.0000001f;
    // The range has no mapping or unit functions, so the default text and parser are used.
    tovik::AudioParameterFloat parameter ({ "p", 1 }, "P", range, 0.05f);

    // With no length limit the default text shows seven decimals, and a limit of 4 shortens 0.05
    // to "0.05".
    EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (0.05f), 0), "0.0500000");
    EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (0.05f), 4), "0.05");
    // The parser reads the leading number and ignores the unit text after it.
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValueForText ("1.5 s")), 1.5f, 1.0e-6f);
    EXPECT_EQ (parameter.get(), 0.05f);
}

TEST (AudioParameterFloat, DefaultPositionFollowsTheMapping)
{
    const auto spec = tovik::ValueRemapSpec::variableExp (tovik::delayTimeExponent);
    juce::NormalisableRange<float> range (0.0f, 2.0f, spec.convertFrom0To1, spec.convertTo0To1);
    tovik::AudioParameterFloat parameter ({ "p", 1 }, "P", range, 0.05f);

    // The default position goes through the mapping, so it differs from 0.05 / 2 = 0.025 on a
    // linear 0..2 range.
    EXPECT_FLOAT_EQ (parameter.getDefaultValue(), spec.convertTo0To1 (0.0f, 2.0f, 0.05f));
    EXPECT_NE (parameter.getDefaultValue(), 0.025f);
    EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue());
}

TEST (AudioParameterFloat, SnappedRangeStillReturnsTheExactPosition)
{
    juce::NormalisableRange<float> range (0.0f, 10.0f, 1.0f);
    tovik::AudioParameterFloat parameter ({ "p", 1 }, "P", range, 0.0f);
    // With an interval of 1 on 0..10, position 0.3 gives the plain value 3 and is itself kept as
    // set.
    parameter.setValue (0.3f);
    EXPECT_EQ (parameter.getValue(), 0.3f);
    EXPECT_EQ (parameter.get(), 3.0f);
    // Position 0.33 is plain 3.3, which snaps to 3, while the position is still returned
    // unchanged.
    parameter.setValue (0.33f);
    EXPECT_EQ (parameter.getValue(), 0.33f);
    EXPECT_EQ (parameter.get(), 3.0f);
}
} // namespace
