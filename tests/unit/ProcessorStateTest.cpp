/*
 * Tests how the processor writes, reads and rejects its saved state, and how host programs map
 * onto factory presets. The helpers turn a processor's state or program chunk into XML and turn
 * XML text back into a block the processor can restore, so each test can build states by hand or
 * inspect what was written. The expected layout is a SylvaneState root holding a SylvanePreset and
 * a SylvaneSettings element, while a program chunk is a bare SylvanePreset. The last tests destroy
 * processors while program changes are still queued for the message thread, and expect no load to
 * reach them.
 */
#include "support/PresetTestSupport.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sylvane::test;
using Source = tovik::Preset::Source;

namespace
{
// Reads the whole state, or with program set the current program's chunk, and parses it back from
// JUCE's binary XML form; the result is null when the block is not in that form.
std::unique_ptr<juce::XmlElement> stateOf (juce::AudioProcessor& processor, bool program = false)
{
    juce::MemoryBlock block;

    if (program)
        processor.getCurrentProgramStateInformation (block);
    else
        processor.getStateInformation (block);

    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// Wraps hand-written XML in JUCE's binary XML form, as the processor writes it; text that fails to
// parse leaves the block empty.
juce::MemoryBlock blockOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    if (auto element = juce::parseXML (xml))
        juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}

// The size goes through an int cast because setStateInformation takes an int length.
void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

juce::String setting (const juce::XmlElement& state, const juce::String& id)
{
    auto* settings = state.getChildByName ("SylvaneSettings");
    if (settings == nullptr)
        return "<none>";
    auto* child = settings->getChildByAttribute ("id", id);
    return child != nullptr ? child->getStringAttribute ("value") : "<none>";
}
} // namespace

TEST (ProcessorState, FreshStateHoldsTheDefaultPresetAndTheSwitches)
{
    VerbAudioProcessor processor;
    const auto state = stateOf (processor);
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->hasTagName ("SylvaneState"));

    auto* preset = state->getChildByName ("SylvanePreset");
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("version"), "1.0");
    EXPECT_EQ (preset->getStringAttribute ("name"), "Animated Atmosphere");
    EXPECT_EQ (preset->getStringAttribute ("source"), "factory");
    ASSERT_NE (preset->getChildByName ("Parameters"), nullptr);
    // The preset writes one element per parameter, 27 in all for a fresh processor.
    EXPECT_EQ (preset->getChildByName ("Parameters")->getNumChildElements(), 27);

    auto* settings = state->getChildByName ("SylvaneSettings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (setting (*state, "mixLock"), "0");
    EXPECT_EQ (setting (*state, "freeze"), "0");
    EXPECT_EQ (setting (*state, "width"), "0");
    EXPECT_EQ (setting (*state, "height"), "0");
    EXPECT_EQ (setting (*state, "scheme"), processor.parameterManager.scheme.getValue().toString());
    EXPECT_EQ (setting (*state, "tooltips"), processor.parameterManager.tooltips.getValue().toString());

    juce::StringArray order;
    for (auto* child : settings->getChildIterator())
        order.add (child->getStringAttribute ("id"));
    // The switches are written in this fixed order, so the order itself is checked as well as the
    // values.
    EXPECT_EQ (order, juce::StringArray ("mixLock", "freeze", "width", "height", "scheme", "tooltips"));

    // The program chunk is the preset alone, without the SylvaneState wrapper or the settings.
    const auto chunk = stateOf (processor, true);
    ASSERT_NE (chunk, nullptr);
    EXPECT_TRUE (chunk->hasTagName ("SylvanePreset"));
    EXPECT_EQ (chunk->getChildByName ("Parameters")->getNumChildElements(), 27);
}

TEST (ProcessorState, RoundTripBringsBackEveryValueThePresetAndTheSwitches)
{
    freshPresetsFolder();
    VerbAudioProcessor original;
    // Saving a user preset first makes it the current one, so the restored processor should report
    // a user preset named "Kept".
    ASSERT_TRUE (original.presetManager.savePreset ("Kept"));

    for (auto* parameter : original.getParameters())
        parameter->setValueNotifyingHost (std::fmod (0.37f + 0.11f * static_cast<float> (parameter->getParameterIndex()), 1.0f));

    setPlainValue (original, "freeze", 1.0f);
    setPlainValue (original, "mixLock", 1.0f);
    original.parameterManager.width.setValue (900);
    original.parameterManager.height.setValue (380);

    juce::MemoryBlock block;
    original.getStateInformation (block);

    VerbAudioProcessor restored;
    restore (restored, block);
    EXPECT_EQ (static_cast<int> (restored.parameterManager.width.getValue()), 900);
    EXPECT_EQ (static_cast<int> (restored.parameterManager.height.getValue()), 380);

    for (auto* parameter : original.getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        // The tolerance scales with the plain value: 1e-4 for values up to 1, and 0.002 for a
        // value of 20.
        EXPECT_NEAR (plainValue (restored, id), plainValue (original, id), 1.0e-4f * std::max (1.0f, std::abs (plainValue (original, id)))) << id;
    }

    const auto current = restored.presetManager.getCurrentPreset();
    EXPECT_EQ (current.name, "Kept");
    EXPECT_EQ (current.source, Source::user);
    // A restore asks the audio side to reset, since the restored values should apply without
    // gliding.
    EXPECT_TRUE (restored.dspResetPending.load());
}

TEST (ProcessorState, MixLockKeepsTheMixWhenBrowsingButNotWhenRecallingAProject)
{
    VerbAudioProcessor processor;
    auto presets = processor.presetManager.getPresets (Source::factory);

    setPlainValue (processor, "mixLock", 1.0f);
    setPlainValue (processor, "mix", 0.9f);

    ASSERT_TRUE (processor.presetManager.loadPreset (presets[1]));
    // With Mix Lock on, loading a preset leaves the mix as it was and keeps the lock itself on.
    EXPECT_NEAR (plainValue (processor, "mix"), 0.9f, 1.0e-6f) << "Mix Lock keeps the mix across preset loads";
    EXPECT_EQ (plainValue (processor, "mixLock"), 1.0f);

    setPlainValue (processor, "mixLock", 0.0f);
    ASSERT_TRUE (processor.presetManager.loadPreset (presets[1]));
    const auto presetMix = plainValue (processor, "mix");
    // With the lock off, the same load brings in the preset's own mix.
    EXPECT_NE (presetMix, 0.9f);

    // A project saved with mix 0.2 and Mix Lock on, recalled while this
    // instance has Mix Lock on and another mix: the project's mix comes back.
    setPlainValue (processor, "mix", 0.2f);
    setPlainValue (processor, "mixLock", 1.0f);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    VerbAudioProcessor other;
    setPlainValue (other, "mixLock", 1.0f);
    setPlainValue (other, "mix", 0.7f);
    // A project recall is not browsing: the saved mix of 0.2 replaces this instance's 0.7 although
    // both have Mix Lock on.
    restore (other, block);
    EXPECT_NEAR (plainValue (other, "mix"), 0.2f, 1.0e-6f);
    EXPECT_EQ (plainValue (other, "mixLock"), 1.0f);
}

TEST (ProcessorState, MixLockCarriesTheMixIntoAPresetThatLacksIt)
{
    freshPresetsFolder();
    juce::StringPairArray values;
    values.set ("fb", "0.5");
    // A user preset file holding only fb, so the preset has no mix value of its own.
    tovik::getDataFolder().getChildFile ("Presets/NoMix.vltn").replaceWithText (presetText ("SylvanePreset", values));

    VerbAudioProcessor processor;
    setPlainValue (processor, "mixLock", 1.0f);
    setPlainValue (processor, "mix", 0.66f);

    // The NoMix file written above is taken as the first user preset.
    auto preset = processor.presetManager.getPresets (Source::user).front();
    ASSERT_TRUE (processor.presetManager.loadPreset (preset));
    EXPECT_NEAR (plainValue (processor, "mix"), 0.66f, 1.0e-6f);

    // The parameter state holds the carried value too, as a save writes it.
    const auto applied = processor.parameterManager.valueTreeState.copyState();
    // The carried mix must reach the value tree too, not only the parameter, or a later save would
    // write a different mix.
    EXPECT_NEAR (static_cast<float> (applied.getChildWithProperty ("id", "mix").getProperty ("value")), 0.66f, 1.0e-6f);
}

TEST (ProcessorState, SettingsHookWritesOneEntryPerSwitchAndReadsMissingAsOff)
{
    VerbAudioProcessor processor;
    auto& manager = processor.parameterManager;

    // Old entries, a duplicate freeze among them, whose values the saving hook should replace
    // rather than keep.
    juce::ValueTree settings ("SylvaneSettings");
    for (auto id : { "freeze", "mixLock", "freeze" })
    {
        juce::ValueTree old ("Setting");
        old.setProperty ("id", id, nullptr);
        old.setProperty ("value", true, nullptr);
        settings.appendChild (old, nullptr);
    }

    setPlainValue (processor, "freeze", 1.0f);
    manager.onSettingsSaving (settings);
    // The hook leaves exactly one entry per switch, mixLock then freeze, with values taken from
    // the parameters now: mixLock off, freeze on.
    ASSERT_EQ (settings.getNumChildren(), 2);
    EXPECT_EQ (settings.getChild (0).getProperty ("id").toString(), "mixLock");
    EXPECT_FALSE (static_cast<bool> (settings.getChild (0).getProperty ("value")));
    EXPECT_EQ (settings.getChild (1).getProperty ("id").toString(), "freeze");
    EXPECT_TRUE (static_cast<bool> (settings.getChild (1).getProperty ("value")));

    juce::ValueTree withoutFreeze ("SylvaneSettings");
    // An empty settings element has no freeze entry, and a missing entry reads as off.
    manager.onSettingsLoading (withoutFreeze);
    EXPECT_EQ (plainValue (processor, "freeze"), 0.0f);
}

TEST (ProcessorState, BrokenOrForeignBlocksChangeNothing)
{
    VerbAudioProcessor processor;
    setPlainValue (processor, "fb", 0.42f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // Damaged copies of a real state: half its bytes, the 8-byte binary XML header alone (a magic
    // number and a length), and a full copy whose length field in bytes 4 to 7 is zeroed.
    juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    juce::MemoryBlock headerOnly (before.getData(), 8);
    juce::MemoryBlock zeroLength (before.getData(), before.getSize());
    zeroLength[4] = zeroLength[5] = zeroLength[6] = zeroLength[7] = 0;
    juce::MemoryBlock garbage;
    // Sixteen bytes of made-up content, with no state in them.
    garbage.append ("\x56\x43\x32\x21\xff\xff\xff\x7f garbage", 16);

    // Each is expected to be refused: empty, damaged, random, a preset under a foreign root, and a
    // state whose preset element has no Parameters.
    const juce::MemoryBlock blocks[] {
        {}, headerOnly, truncated, zeroLength, garbage,
        blockOf ("<Something><SylvanePreset version=\"1.0\"><Parameters><PARAM id=\"fb\" value=\"0.9\"/></Parameters></SylvanePreset></Something>"),
        blockOf ("<SylvaneState><SylvanePreset version=\"1.0\"/></SylvaneState>"),
    };

    for (const auto& block : blocks)
    {
        restore (processor, block);
        EXPECT_NEAR (plainValue (processor, "fb"), 0.42f, 1.0e-6f);
        // A refused block also leaves the current preset at the default one.
        EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Animated Atmosphere");
    }

    // A program chunk must be a bare preset.
    const auto stateBlock = blockOf ("<SylvaneState><SylvanePreset version=\"1.0\" name=\"X\"><Parameters><PARAM id=\"fb\" value=\"0.9\"/></Parameters></SylvanePreset></SylvaneState>");
    // A program chunk wrapped in SylvaneState is refused, as only a bare preset counts as a chunk.
    processor.setCurrentProgramStateInformation (stateBlock.getData(), static_cast<int> (stateBlock.getSize()));
    EXPECT_NEAR (plainValue (processor, "fb"), 0.42f, 1.0e-6f);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    // After all the refused restores, the saved state matches the first one byte for byte.
    EXPECT_EQ (after, before);
}

TEST (ProcessorState, RestoredEditorSizeReachesTheEditorAsAWholeNumber)
{
    VerbAudioProcessor processor;
    restore (processor, blockOf ("<SylvaneState><SylvaneSettings><Other id=\"width\" value=\"740\"/>"
                                 "<Setting id=\"height\" value=\"180\"/></SylvaneSettings></SylvaneState>"));

    // The width entry's tag is Other, yet it is read, because entries are matched by id.
    EXPECT_EQ (static_cast<int> (processor.parameterManager.width.getValue()), 740) << "any tag will do; the id counts";
    EXPECT_EQ (static_cast<int> (processor.parameterManager.height.getValue()), 180) << "a tooltips-off height";

    // The editor refuses these and opens at its default size (editor tests).
    restore (processor, blockOf ("<SylvaneState><SylvaneSettings><Setting id=\"width\" value=\"99999\"/>"
                                 "<Setting id=\"height\" value=\"-5\"/></SylvaneSettings></SylvaneState>"));
    // Sizes out of any sensible range are stored as given; refusing them is left to the editor.
    EXPECT_EQ (static_cast<int> (processor.parameterManager.width.getValue()), 99999);
    EXPECT_EQ (static_cast<int> (processor.parameterManager.height.getValue()), -5);

    restore (processor, blockOf ("<SylvaneState><SylvaneSettings><Setting id=\"width\" value=\"nan\"/></SylvaneSettings></SylvaneState>"));
    // A width that is not a number is stored as 0, meaning no stored size.
    EXPECT_EQ (static_cast<int> (processor.parameterManager.width.getValue()), 0) << "not a number: no stored size";
}

TEST (ProcessorState, LowerCaseRootsAndPartialStatesAreAccepted)
{
    VerbAudioProcessor processor;

    // Tag names match whatever their case; a preset without name or source attributes becomes a
    // factory preset with an empty name.
    restore (processor, blockOf ("<sylvanestate><sylvanepreset version=\"1.0\"><Parameters><PARAM id=\"fb\" value=\"0.3\"/></Parameters></sylvanepreset></sylvanestate>"));
    EXPECT_NEAR (plainValue (processor, "fb"), 0.3f, 1.0e-6f);
    const auto current = processor.presetManager.getCurrentPreset();
    EXPECT_EQ (current.name, "") << "no name attribute: an empty name";
    EXPECT_EQ (current.source, Source::factory);

    setPlainValue (processor, "freeze", 1.0f);
    // A state holding only settings changes the switches alone, and freeze, absent from it, turns
    // off.
    restore (processor, blockOf ("<SylvaneState><SylvaneSettings><Setting id=\"mixLock\" value=\"1\"/></SylvaneSettings></SylvaneState>"));
    EXPECT_EQ (plainValue (processor, "mixLock"), 1.0f);
    EXPECT_EQ (plainValue (processor, "freeze"), 0.0f) << "a settings element without freeze turns it off";
    EXPECT_NEAR (plainValue (processor, "fb"), 0.3f, 1.0e-6f) << "only the settings change";

    const auto chunk = blockOf ("<SylvanePreset version=\"1.0\" name=\"Chunk\" source=\"user\"><Parameters><PARAM id=\"fb\" value=\"0.6\"/></Parameters></SylvanePreset>");
    // A bare preset chunk loads its values and becomes the current preset under its own name.
    processor.setCurrentProgramStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_NEAR (plainValue (processor, "fb"), 0.6f, 1.0e-6f);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Chunk");
}

TEST (HostPrograms, FactoryPresetsAreTheProgramsAndChangesLoadAtOnce)
{
    VerbAudioProcessor processor;
    // One program per factory preset, 29 in all; names are asked for indices 0 to 28, and an index
    // outside that range gives an empty name.
    EXPECT_EQ (processor.getNumPrograms(), 29);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Animated Atmosphere");
    EXPECT_EQ (processor.getProgramName (16), "Moving Resonances (Out of Phase)");
    EXPECT_EQ (processor.getProgramName (28), "Wobbly Flicker");
    EXPECT_EQ (processor.getProgramName (29), "");
    EXPECT_EQ (processor.getProgramName (-1), "");

    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Evaporating Cloud");

    processor.setCurrentProgram (3);
    // Two changes in a row end at the second, 7.
    processor.setCurrentProgram (7);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Fluttering Flow");

    // An index past the last program is remembered as the current program, but no preset loads.
    processor.setCurrentProgram (40);
    EXPECT_EQ (processor.getCurrentProgram(), 40);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Fluttering Flow");

    auto presets = processor.presetManager.getPresets (Source::factory);
    processor.presetManager.loadPreset (presets[2]);
    // Loading a preset through the manager does not move the host's program index.
    EXPECT_EQ (processor.getCurrentProgram(), 40) << "other roads to a preset leave the program alone";
}

TEST (HostPrograms, ChangePendingWhenTheProcessorGoesIsDropped)
{
    // Hears every step of a load; run on a processor that is gone, the load would still reach it.
    struct Loads : tovik::PresetManager::Listener
    {
        // Records each step of a load by preset name, so any load that runs can be seen
        // afterwards.
        void presetAboutToLoad (const tovik::Preset& p) override { heard.add ("about:" + p.name); }
        void presetLoaded (const tovik::Preset& p) override { heard.add ("loaded:" + p.name); }
        juce::StringArray heard;
    } loads, survivorLoads;

    // A second processor that should stay untouched when the first one's pending change is
    // dropped.
    VerbAudioProcessor survivor;
    survivor.presetManager.addListener (&survivorLoads);

    auto processor = std::make_unique<VerbAudioProcessor>();
    processor->presetManager.addListener (&loads);

    {
        // Asked for inside processBlock, the change waits for the message thread.
        const auto processing = ProcessorProbe::insideProcessBlock (*processor);
        processor->setCurrentProgram (9);
    }

    ASSERT_TRUE (loads.heard.isEmpty()) << "the change waits for the message thread";

    // Destroying the processor before the messages run; the queued change must then do nothing.
    processor.reset();
    pumpMessages(); // running the change would load into the destroyed processor
    EXPECT_TRUE (loads.heard.isEmpty()) << loads.heard.joinIntoString (", ");
    EXPECT_TRUE (survivorLoads.heard.isEmpty()) << survivorLoads.heard.joinIntoString (", ");
    // The survivor still has the default preset, so the dropped change did not reach it.
    EXPECT_EQ (survivor.presetManager.getCurrentPreset().name, "Animated Atmosphere");
    survivor.presetManager.removeListener (&survivorLoads);
}

// A host may destroy the instance on a thread of its own while program loads run there and their notifications wait
// for the message thread, or run there: each must find the processor whole or not at all, never with its members
// half destroyed. Run under the address sanitizer, which reports a notification that reaches freed memory.
TEST (HostPrograms, InstancesDestroyedOnAWorkerWhileLoadsAreQueuedLeaveNothingBehind)
{
    // A fixed seed makes the pauses, under 400 microseconds each, the same on every run.
    juce::Random random (31);

    for (int round = 0; round < 1000; ++round)
    {
        auto processor = std::make_unique<VerbAudioProcessor>();
        const auto pause = random.nextInt (400);
        std::atomic<bool> gone { false };

        std::thread host ([&]
                          {
                              for (int i = 0; i < 3; ++i)
                              {
                                  // Cycles through programs 1 to 27, so each round asks for three
                                  // different presets.
                                  processor->setCurrentProgram (1 + (round + i) % 27);
                                  std::this_thread::sleep_for (std::chrono::microseconds (pause));
                              }

                              // The processor is destroyed on the host's own thread, possibly
                              // while loads it queued are still waiting.
                              processor.reset();
                              gone = true;
                          });

        // The message thread runs the queued loads meanwhile, and those left once the processor is gone.
        while (! gone)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // After the host thread ends, pumping once more runs whatever was still queued against the
        // destroyed processor.
        host.join();
        pumpMessages();
    }
}
