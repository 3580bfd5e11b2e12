// One table of ranges and defaults (product/parameters/ParameterRanges.h); this
// ties every parameter's range and default to the engine and the factory presets.

#include "support/EngineProbe.h"
#include "product/parameters/ParameterRanges.h"
#include "support/ProcessorHarness.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

namespace
{
/** How the engine reads one parameter: its field of EngineSettings. */
struct EngineField
{
    // get reads the member widened to float and set writes a float back in the member's own type,
    // so every check in this file compares plain float values whatever the engine stores.
    std::function<float (const EngineSettings&)> get;
    std::function<void (EngineSettings&, float)> set;
};

// The setter's branch is picked at compile time from T: a float is stored as given, an int is
// truncated (11.9 becomes 11), and any other member type takes v >= 0.5, so 0.49 gives false and
// 0.5 gives true.
template <typename T>
EngineField field (T EngineSettings::*member)
{
    return { [member] (const EngineSettings& s) { return static_cast<float> (s.*member); },
             [member] (EngineSettings& s, float v)
             {
                 if constexpr (std::is_same_v<T, float>)
                     s.*member = v;
                 else if constexpr (std::is_same_v<T, int>)
                     s.*member = static_cast<int> (v);
                 else
                     s.*member = v >= 0.5f;
             } };
}

/** The engine's field of every parameter the engine reads (mixLock is state only). */
const std::map<std::string_view, EngineField>& engineFields()
{
    // Built on the first call and then shared by every test; a lookup by the table's string_view
    // identifier compares contents. mixLock has no entry, and the second test asserts that it has
    // none.
    static const std::map<std::string_view, EngineField> fields {
        { "inWidth", field (&EngineSettings::inWidth) }, { "hiCut", field (&EngineSettings::hiCut) },
        { "loCut", field (&EngineSettings::loCut) }, { "stages", field (&EngineSettings::stages) },
        { "shape", field (&EngineSettings::shape) }, { "distance", field (&EngineSettings::distance) },
        { "spread", field (&EngineSettings::spread) }, { "sizeLink", field (&EngineSettings::sizeLink) },
        { "stereo", field (&EngineSettings::stereo) }, { "inertia", field (&EngineSettings::inertia) },
        { "fb", field (&EngineSettings::fb) }, { "fbPol", field (&EngineSettings::fbPol) },
        { "xFb", field (&EngineSettings::xFb) }, { "inf", field (&EngineSettings::inf) },
        { "freeze", field (&EngineSettings::freeze) }, { "predly", field (&EngineSettings::predly) },
        { "dly", field (&EngineSettings::dly) }, { "dlySync", field (&EngineSettings::dlySync) },
        { "dlyLink", field (&EngineSettings::dlyLink) }, { "modRate", field (&EngineSettings::modRate) },
        { "modDepth", field (&EngineSettings::modDepth) }, { "loGain", field (&EngineSettings::loGain) },
        { "midGain", field (&EngineSettings::midGain) }, { "hiGain", field (&EngineSettings::hiGain) },
        { "loFreq", field (&EngineSettings::loFreq) }, { "hiFreq", field (&EngineSettings::hiFreq) },
        { "mix", field (&EngineSettings::mix) }, { "outGain", field (&EngineSettings::outGain) },
    };
    return fields;
}

// A linear scan of eight names; any identifier not listed counts as continuous and gets the
// clamping probes in the second test.
bool isSwitch (const ParameterRange& r)
{
    for (const auto id : { "sizeLink", "fbPol", "xFb", "inf", "freeze", "dlySync", "dlyLink", "mixLock" })
        if (r.identifier == id)
            return true;

    return false;
}
} // namespace

// Parameters and table entries are matched by index, so both the count and the order of the
// processor's parameter set must equal the table's.
TEST (ParameterTable, EveryParameterTakesItsRangeAndDefaultFromTheTable)
{
    VerbAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Checked first because the loop below indexes both sequences with the same i.
    ASSERT_EQ (parameters.size(), static_cast<int> (parameterRanges::all.size()));

    for (size_t i = 0; i < parameterRanges::all.size(); ++i)
    {
        const auto& r = parameterRanges::all[i];
        const juce::String id (r.identifier.data(), r.identifier.size());
        // A parameter that is not a RangedAudioParameter stops the test here, before
        // getNormalisableRange is called on it.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[static_cast<int> (i)]);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->paramID, id) << "the table is in the parameter set's order";

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, r.start) << id;
        EXPECT_EQ (range.end, r.end) << id;
        // The default is held normalised, so it is converted back to a plain value before
        // comparing. The tolerance grows with the range end: 0.2 for an end of 20000, and 1e-5 for
        // ranges ending at 1 or below.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), r.defaultValue, 1.0e-5f * std::max (1.0f, r.end)) << id;
    }
}

TEST (ParameterTable, TheEngineDefaultsToAndLimitsToEveryParameterRange)
{
    // A default-constructed EngineSettings holds the engine's own defaults.
    const EngineSettings defaults;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto& r : parameterRanges::all)
    {
        const auto found = engineFields().find (r.identifier);

        if (r.identifier == "mixLock")
        {
            EXPECT_EQ (found, engineFields().end()) << "the engine does not read mixLock";
            continue;
        }

        ASSERT_NE (found, engineFields().end()) << r.identifier;
        const auto& f = found->second;
        // Built once per parameter and streamed into every failure message below.
        const auto tag = ::testing::Message() << r.identifier;

        // Exact float equality: the engine's default must be the very value the table holds.
        EXPECT_EQ (f.get (defaults), r.defaultValue) << tag;

        // Switches are decided before the engine sees them; everything else is held inside the range.
        if (isSwitch (r))
            continue;

        // Five probes for each continuous range: 1000 below the start must clamp to the start,
        // 1000 above the end must clamp to the end, NaN must fall back to the default, and both
        // ends must pass through unchanged. For a 20 to 20000 range, -980 must read back as 20.
        for (const auto& [in, out] : { std::pair { r.start - 1000.0f, r.start }, std::pair { r.end + 1000.0f, r.end },
                                       std::pair { nan, r.defaultValue }, std::pair { r.start, r.start }, std::pair { r.end, r.end } })
        {
            // Each probe starts from a fresh copy of the defaults, so one probe's value cannot
            // carry into the next.
            auto s = defaults;
            f.set (s, in);

            // An int field cannot hold a NaN.
            if (in != in && r.identifier == "stages")
                continue;

            // limitToRanges returns the held settings; reading the same field through get makes
            // the check independent of the field's type.
            EXPECT_EQ (f.get (EngineProbe::limitToRanges (s)), out) << tag << " from " << in;
        }
    }
}

// Every resource whose original file name ends in .vltn is parsed as XML, and every table
// parameter in its Parameters element must lie within that parameter's start and end.
TEST (ParameterTable, EveryFactoryPresetStoresEveryParameterInsideItsRange)
{
    int presets = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // originalFilenames and namedResourceList share the index i.
        const juce::String file (BinaryData::originalFilenames[i]);

        if (! file.endsWith (".vltn"))
            continue;

        ++presets;
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        // The size comes from getNamedResource, so exactly the resource's bytes are decoded.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr) << file;
        const auto* parameters = xml->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr) << file;

        for (const auto& r : parameterRanges::all)
        {
            const juce::String id (r.identifier.data(), r.identifier.size());
            // Null when no child of Parameters has that id, which the checks below expect only for
            // freeze and mixLock.
            const auto* entry = parameters->getChildByAttribute ("id", id);

            // Presets never carry the two per-instance switches.
            if (id == "freeze" || id == "mixLock")
            {
                EXPECT_EQ (entry, nullptr) << file << " " << id;
                continue;
            }

            ASSERT_NE (entry, nullptr) << file << " " << id;
            // getDoubleAttribute yields 0 when the entry has no value attribute.
            const auto value = static_cast<float> (entry->getDoubleAttribute ("value"));

            // "Mist" keeps a stage count of 28 on purpose: loading holds it at the range's end.
            if (file.startsWith ("Mist") && id == "stages")
            {
                // Requiring the stored count to stay above the end keeps this exception from
                // covering any in-range value.
                EXPECT_GT (value, r.end);
                continue;
            }

            EXPECT_GE (value, r.start) << file << " " << id;
            EXPECT_LE (value, r.end) << file << " " << id;
        }
    }

    // Besides pinning the bundled set at 29, this fails if the loop above found no presets at all.
    EXPECT_EQ (presets, 29);
}
