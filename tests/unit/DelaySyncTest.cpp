/*
 * Checks how the delay and predelay time parameters behave when a shared sync object ties them to
 * a tempo. While the sync switch is on, their text names a note value and the positions they are
 * set to snap to multiples of 1/26. When the switch is off, or the sync object is detached, they
 * act as plain float times. The fixture builds a processor, points the sync object at a test-owned
 * tempo and at the processor's switch, and hooks it into both parameters' traits. Tests change the
 * tempo atomic directly and flip the switch through the host-facing setter.
 */
#include "processor/VerbAudioProcessor.h"
#include "resources/SharedConstants.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** A processor whose two delay parameters follow a tempo the test sets. */
class SyncedDelays : public ::testing::Test
{
protected:
    // The hooks are raw pointers to this fixture's own members, so the fixture must outlive every
    // call that reads them.
    SyncedDelays()
    {
        sync.tempoSource = &tempo;
        sync.syncSwitch = &set().dlySync;
        set().predly.traits.sync.delaySync = &sync;
        set().dly.traits.sync.delaySync = &sync;
    }

    ParameterSet& set() { return processor.parameterManager.getParameterSet<ParameterSet>(); }
    tovik::AudioParameterFloat& delay() { return *set().dly.getAudioParameter(); }
    // Goes through setValueNotifyingHost, so the switch change reaches listeners the same way a
    // host edit would, with 1 for on and 0 for off.
    void setSync (bool on) { set().dlySync.getAudioParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    VerbAudioProcessor processor;
    std::atomic<float> tempo { 120.0f };
    DelaySync sync;
};

TEST_F (SyncedDelays, NamesTheNoteValueWhileSyncIsOn)
{
    setSync (true);
    EXPECT_EQ (delay().getText (1.0f, 0), "1");      // a whole note at 120 bpm is 2 s, the range's end
    EXPECT_EQ (delay().getText (0.5f, 0), "5/16");
    EXPECT_EQ (delay().getText (0.0f, 0), "0");
    // Position 12/26 names a quarter note at 120 bpm and again at 60 bpm, so the grid position,
    // not the time in seconds, picks the note.
    EXPECT_EQ (delay().getText (12.0f / 26.0f, 0), "1/4");

    tempo = 60.0f;
    // At 60 bpm a whole note would last 4 s, past the 2 s end of the range, so the top position
    // reports the range's maximum instead.
    EXPECT_EQ (delay().getText (1.0f, 0), "Max 2 s");
    EXPECT_EQ (delay().getText (12.0f / 26.0f, 0), "1/4");

    // A zero tempo gives no note length, so a non-zero position falls back to the maximum text
    // while zero still reads "0".
    tempo = 0.0f;
    EXPECT_EQ (delay().getText (0.5f, 0), "Max 2 s");
    EXPECT_EQ (delay().getText (0.0f, 0), "0");
}

TEST_F (SyncedDelays, PositionsLandOnTheNoteGridAndTheHostGetsItsPositionBack)
{
    setSync (true);
    delay().setValue (0.5f);
    EXPECT_EQ (delay().getValue(), 0.5f);
    EXPECT_FLOAT_EQ (delay().get(), delay().getNormalisableRange().convertFrom0to1 (13.0f / 26.0f));

    // 0.51 × 26 = 13.26, which rounds to grid position 13; the host keeps the raw 0.51 while the
    // engine value snaps.
    delay().setValue (0.51f); // still nearest to position 13
    EXPECT_EQ (delay().getValue(), 0.51f);
    EXPECT_FLOAT_EQ (delay().get(), delay().getNormalisableRange().convertFrom0to1 (13.0f / 26.0f));
}

TEST_F (SyncedDelays, TurningSyncOffRestoresTheFreeTimeWithoutChangingTheValue)
{
    delay().setValue (0.51f);
    const auto freeValue = delay().get();
    EXPECT_EQ (delay().getText (0.51f, 0), juce::String (juce::roundToInt (freeValue * 1000.0f)) + " ms");

    setSync (true);
    EXPECT_EQ (delay().get(), freeValue); // snapped only at its next change
    EXPECT_EQ (delay().getCurrentValueAsText(), "5/16");

    // Switching off leaves the stored time as it was and the text returns to whole milliseconds,
    // because turning sync on never moved the value.
    setSync (false);
    EXPECT_EQ (delay().get(), freeValue);
    EXPECT_EQ (delay().getText (delay().getValue(), 0), juce::String (juce::roundToInt (freeValue * 1000.0f)) + " ms");
}

TEST_F (SyncedDelays, WithoutTheProcessorsSyncStateTheDelaysBehaveAsPlainFloats)
{
    set().dly.traits.sync.delaySync = nullptr;
    // With the delay's sync hook cleared, turning the switch on changes nothing for it: the text
    // stays in milliseconds, the range has no interval and 0.51 does not snap.
    setSync (true);
    delay().setValue (0.51f);
    EXPECT_EQ (delay().getText (0.5f, 0), "200 ms");
    EXPECT_EQ (delay().getNormalisableRange().interval, 0.0f);
    EXPECT_NE (delay().get(), delay().getNormalisableRange().convertFrom0to1 (13.0f / 26.0f));
}

TEST_F (SyncedDelays, PredelayFollowsTheSameSwitch)
{
    setSync (true);
    auto& predelay = *set().predly.getAudioParameter();
    // The predelay reads the same sync object, so its positions also name note values once the
    // shared switch is on.
    EXPECT_EQ (predelay.getText (20.0f / 26.0f, 0), "1/1T");
    EXPECT_EQ (predelay.getText (22.0f / 26.0f, 0), "1/2.");
}
} // namespace

TEST_F (SyncedDelays, LoadingAPresetWhileSyncIsOnKeepsItsFreeTimes)
{
    // The parameter state applies dly before dlySync; the switch must still
    // turn off before the free time arrives, or the time would snap to a note.
    setSync (true);

    // Builds a preset tree in the shape applyPresetState reads: a root holding a Parameters child
    // of PARAM entries with id and value properties, with dly and predly listed ahead of dlySync.
    auto makePreset = [] (const char* syncText, const char* time)
    {
        juce::ValueTree preset ("SylvanePreset");
        juce::ValueTree parameters ("Parameters");
        for (auto [id, value] : { std::pair { "dly", time }, std::pair { "predly", time }, std::pair { "dlySync", syncText } })
        {
            juce::ValueTree entry ("PARAM");
            entry.setProperty ("id", id, nullptr);
            entry.setProperty ("value", value, nullptr);
            parameters.appendChild (entry, nullptr);
        }
        preset.appendChild (parameters, nullptr);
        return preset;
    };

    // A preset with sync off and a free time of 0.123 must arrive unsnapped in both delays, and
    // the switch must end up off.
    processor.parameterManager.applyPresetState (makePreset ("0.0", "0.123"));
    EXPECT_NEAR (delay().get(), 0.123f, 1.0e-6f);
    EXPECT_NEAR (set().predly.getAudioParameter()->get(), 0.123f, 1.0e-6f);
    EXPECT_LT (set().dlySync.getAudioParameter()->getValue(), 0.5f);

    // And the other way: sync on in the preset snaps its times as sync does.
    setSync (false);
    // With sync on in the preset, only the switch's final state is checked.
    processor.parameterManager.applyPresetState (makePreset ("1.0", "0.123"));
    EXPECT_GE (set().dlySync.getAudioParameter()->getValue(), 0.5f);
}
