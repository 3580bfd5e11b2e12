/*
 * Tests for tovik::PresetManager, driven through a real VerbAudioProcessor whose presetManager is
 * the object under test. Each test gets a fresh presets folder in SetUp and writes user .vltn
 * files into it with presetText; the fixture's helpers load a preset by name and reach the manager
 * through the processor. The tests cover the preset chosen at construction, stepping across
 * factory and user lists, folder scanning (order, subfolders, symbolic links, non-regular files),
 * listener order and deferred notification from other threads, refusal of unusable files, reading
 * of non-numeric values, the exact saved layout and the refusal of unusable names.
 */
#include "support/PresetTestSupport.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

#include <thread>

using namespace sylvane::test;
using Source = tovik::Preset::Source;

namespace
{
class PresetManagerTest : public ::testing::Test
{
protected:
    // SetUp runs after the member initialisers, so the processor below already exists when the
    // folder is made fresh.
    void SetUp() override { folder = freshPresetsFolder(); }

    // The file holds only mix (0.3 unless given). Parent folders are created first, so paths such
    // as "Sub/a in sub.vltn" work.
    void writeUserPreset (const juce::String& relativePath, const juce::String& mix = "0.3")
    {
        juce::StringPairArray values;
        values.set ("mix", mix);
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // Passing nullptr as the line-ending argument leaves the text's own line breaks as
        // presetText made them.
        file.replaceWithText (presetText ("SylvanePreset", values), false, false, nullptr);
    }

    // Loads every preset in the source's list that carries the name, then asserts that the current
    // preset has it, so a name absent from the list fails here. An ASSERT inside this void helper
    // returns only from the helper, not from the calling test.
    void load (const juce::String& name, Source source)
    {
        for (auto preset : manager().getPresets (source))
        {
            if (preset.name == name)
            {
                ASSERT_TRUE (manager().loadPreset (preset));
            }
        }

        ASSERT_EQ (manager().getCurrentPreset().name, name);
    }

    // Read through the pointer on every call, because a test may destroy the processor.
    tovik::PresetManager& manager() { return processor->presetManager; }

    juce::File folder;
    // Held by unique_ptr so a test can destroy the processor partway through, while the listeners
    // it registered are still alive.
    std::unique_ptr<VerbAudioProcessor> processor = std::make_unique<VerbAudioProcessor>();
};

// Keeps the vector's order, so comparisons with it check ordering as well as membership.
juce::StringArray names (const std::vector<tovik::Preset>& presets)
{
    juce::StringArray result;
    for (const auto& p : presets)
        result.add (p.name);
    return result;
}
} // namespace

// Construction must select the first factory preset and apply its values, yet leave
// dspResetPending false, so the processor's own load listener is not called for this first load.
TEST_F (PresetManagerTest, ConstructionLoadsTheDefaultPresetWithoutTellingAnyone)
{
    const auto current = manager().getCurrentPreset();
    EXPECT_EQ (current.name, "Animated Atmosphere");
    EXPECT_EQ (current.source, Source::factory);
    EXPECT_FALSE (processor->dspResetPending.load());
    EXPECT_NEAR (plainValue (*processor, "shape"), 0.86f, 1.0e-6f);
}

TEST_F (PresetManagerTest, SteppingWrapsAcrossBothSources)
{
    // Each row loads from, steps by step and expects to. In the factory list Animated Atmosphere
    // is first, Blurred Edges second and Wobbly Flicker last.
    struct Step { const char* from; Source fromSource; int step; const char* to; };

    // Without user presets.
    const Step factoryOnly[] {
        { "Animated Atmosphere", Source::factory, +1, "Blurred Edges" },
        { "Animated Atmosphere", Source::factory, -1, "Wobbly Flicker" },
        { "Wobbly Flicker", Source::factory, +1, "Animated Atmosphere" },
    };

    for (const auto& s : factoryOnly)
    {
        load (s.from, s.fromSource);
        manager().loadAdjacentPreset (s.step);
        EXPECT_EQ (manager().getCurrentPreset().name, s.to) << s.from << " " << s.step;
    }

    // With two user presets, a forward step from the last factory preset reaches the first user
    // preset and one from the last user preset returns to the first factory preset; the other two
    // rows fix the expected backward results.
    writeUserPreset ("A user.vltn");
    writeUserPreset ("B user.vltn");

    const Step withUsers[] {
        { "Wobbly Flicker", Source::factory, +1, "A user" },
        { "B user", Source::user, +1, "Animated Atmosphere" },
        { "A user", Source::user, -1, "B user" },
        { "Animated Atmosphere", Source::factory, -1, "Wobbly Flicker" },
    };

    for (const auto& s : withUsers)
    {
        load (s.from, s.fromSource);
        manager().loadAdjacentPreset (s.step);
        EXPECT_EQ (manager().getCurrentPreset().name, s.to) << s.from << " " << s.step;
    }

    // A current user preset whose file has gone.
    load ("A user", Source::user);
    // The current preset's file is deleted before stepping; the step still moves on from its place
    // to B user. Deleting B user too and stepping again lands on the first factory preset.
    folder.getChildFile ("A user.vltn").deleteFile();
    manager().loadAdjacentPreset (+1);
    EXPECT_EQ (manager().getCurrentPreset().name, "B user");

    folder.getChildFile ("B user.vltn").deleteFile();
    manager().loadAdjacentPreset (+1);
    EXPECT_EQ (manager().getCurrentPreset().name, "Animated Atmosphere");
}

TEST_F (PresetManagerTest, UserPresetsInNaturalOrderIgnoringCaseThroughSubfolders)
{
    // Only .vltn files are listed, so notes.txt and the .vltn.bak file under Zeta are not. The
    // names compare naturally and ignore case, so A precedes b and Pad 9 precedes pad 10; the
    // preset from Sub comes after the top-level ones.
    for (auto name : { "pad 10.vltn", "Pad 9.vltn", "b.vltn", "Sub/a in sub.vltn", "A.vltn", "notes.txt", "Zeta/.vltn.bak" })
        writeUserPreset (name);

    EXPECT_EQ (names (manager().getPresets (Source::user)),
               juce::StringArray ({ "A", "b", "Pad 9", "pad 10", "a in sub" }));
}

TEST_F (PresetManagerTest, ScanFollowsSymbolicLinksButNoCycles)
{
    writeUserPreset ("Real.vltn");

    // Outside is a sibling of the presets folder, so anything listed from it can only have been
    // reached through a link.
    const auto outside = folder.getParentDirectory().getChildFile ("Outside");
    outside.createDirectory();
    outside.getChildFile ("Elsewhere.vltn").replaceWithText (presetText ("SylvanePreset", [] { juce::StringPairArray v; v.set ("fb", "0.75"); return v; }()), false, false, nullptr);

    // A user's linked folder of presets, a link back to the folder itself, a linked file and a dangling link.
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("LinkOut"), true));
    // Loop links the folder to itself; a scan that followed it again would never end, and the
    // expected list has no duplicates from it.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("Loop"), true));
    ASSERT_TRUE (outside.getChildFile ("Elsewhere.vltn").createSymbolicLink (folder.getChildFile ("Linked.vltn"), true));
    ASSERT_TRUE (outside.getChildFile ("Gone.vltn").createSymbolicLink (folder.getChildFile ("Dangling.vltn"), true));

    auto presets = manager().getPresets (Source::user);
    // The linked file is listed under the link's name, the preset inside the linked folder under
    // its own, and the dangling link not at all.
    EXPECT_EQ (names (presets), juce::StringArray ({ "Linked", "Elsewhere", "Real" }));

    for (auto& preset : presets)
        EXPECT_TRUE (manager().loadPreset (preset)) << preset.name;

    // Saving over a linked preset's name writes inside the folder or not at all, never through the link.
    const auto original = outside.getChildFile ("Elsewhere.vltn").loadFileAsString();
    // Whatever savePreset returns, the file behind the link must still hold the text read just
    // before.
    manager().savePreset ("Linked");
    EXPECT_EQ (outside.getChildFile ("Elsewhere.vltn").loadFileAsString(), original);
    // Outside is not the presets folder, so the test removes it itself.
    outside.deleteRecursively();
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
// Opening a FIFO for reading blocks until someone writes to it: such a file is never listed nor read.
TEST_F (PresetManagerTest, OnlyRegularFilesArePresets)
{
    writeUserPreset ("Real.vltn");
    const auto fifo = folder.getChildFile ("x.vltn");
    // mkfifo makes a named pipe with owner read and write. Neither it nor the directory named
    // Folder.vltn may appear in the list.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.getChildFile ("Folder.vltn").createDirectory());

    EXPECT_EQ (names (manager().getPresets (Source::user)), juce::StringArray ({ "Real" }));

    // Even when built straight from the pipe's path, both the preset and the manager must return
    // false.
    tovik::Preset preset (fifo);
    EXPECT_FALSE (preset.load());
    EXPECT_FALSE (manager().loadPreset (preset));
}
#endif

TEST_F (PresetManagerTest, LoadsNotifyInOrderNewestListenerFirst)
{
    RecordingListener first, second;
    juce::StringArray order;

    struct Tagging : tovik::PresetManager::Listener
    {
        // Each call appends the tag to one shared array, which records the order in which
        // listeners were called.
        Tagging (juce::StringArray& o, juce::String t) : out (o), tag (std::move (t)) {}
        void currentPresetChanged (const tovik::Preset&) override { out.add (tag); }
        juce::StringArray& out;
        juce::String tag;
    } a (order, "a"), b (order, "b");

    manager().addListener (&first);
    manager().addListener (&a);
    manager().addListener (&b);
    // The repeated add must not register a second time: the expected order holds a just once.
    manager().addListener (&a); // already there

    // Index 4 is a factory preset other than the one loaded at construction (index 0).
    auto preset = manager().getPresets (Source::factory)[4];
    ASSERT_TRUE (manager().loadPreset (preset));

    // On the message thread every call has run before the load returns.
    EXPECT_EQ (first.calls, juce::StringArray ("about:" + preset.name, "loaded:" + preset.name, "changed:" + preset.name));
    // b was added after a and is called first, so the newest listener runs first.
    EXPECT_EQ (order, juce::StringArray ({ "b", "a" }));
    // The processor registers a listener of its own, which sets dspResetPending when a preset
    // loads.
    EXPECT_TRUE (processor->dspResetPending.load()) << "the processor listens too";

    // Removed while the manager still exists and before the stack listeners go out of scope.
    manager().removeListener (&a);
    manager().removeListener (&b);
    manager().removeListener (&first);
}

TEST_F (PresetManagerTest, LoadsFromAnotherThreadNotifyLaterOnTheMessageThread)
{
    RecordingListener listener;
    manager().addListener (&listener);

    auto preset = manager().getPresets (Source::factory)[2];
    // A plain thread stands for a host calling off the message thread; join makes sure the load
    // has finished before the checks.
    std::thread host ([&] { manager().loadPreset (preset); });
    host.join();

    // The values and the current preset change during the load itself; only the listener calls are
    // deferred.
    EXPECT_EQ (manager().getCurrentPreset().name, preset.name) << "values and current preset at once";
    EXPECT_TRUE (listener.calls.isEmpty());

    // Running the message loop delivers the deferred calls, in the same order as a load on the
    // message thread.
    pumpMessages();
    EXPECT_EQ (listener.calls, juce::StringArray ("about:" + preset.name, "loaded:" + preset.name, "changed:" + preset.name));
    manager().removeListener (&listener);
}

TEST_F (PresetManagerTest, NotificationsPendingWhenTheManagerGoesAreDropped)
{
    RecordingListener listener;
    manager().addListener (&listener);

    auto preset = manager().getPresets (Source::factory)[2];
    std::thread host ([&] { manager().loadPreset (preset); });
    host.join();
    ASSERT_TRUE (listener.calls.isEmpty()) << "the notifications wait for the message thread";

    // The processor and its manager are destroyed while the calls are still queued; the listener
    // is not removed, as its manager no longer exists.
    processor.reset();
    pumpMessages(); // delivering them would touch the destroyed manager
    EXPECT_TRUE (listener.calls.isEmpty()) << listener.calls.joinIntoString (", ");
}

TEST_F (PresetManagerTest, PresetWithoutParametersIsRefusedBeforeAnythingChanges)
{
    RecordingListener listener;
    manager().addListener (&listener);
    const auto mixBefore = plainValue (*processor, "mix");

    // One file has a valid root element but no Parameters element; the other is not XML.
    folder.getChildFile ("Empty.vltn").replaceWithText ("<?xml version=\"1.0\"?>\n<SylvanePreset version=\"1.0\"/>");
    folder.getChildFile ("Garbage.vltn").replaceWithText ("not xml at all");

    // Both must be refused, and afterwards the current preset, mix and the listener must all be as
    // they were.
    for (auto preset : manager().getPresets (Source::user))
        EXPECT_FALSE (manager().loadPreset (preset)) << preset.name;

    EXPECT_EQ (manager().getCurrentPreset().name, "Animated Atmosphere");
    EXPECT_EQ (plainValue (*processor, "mix"), mixBefore);
    EXPECT_TRUE (listener.calls.isEmpty());
    manager().removeListener (&listener);
}

TEST_F (PresetManagerTest, ValuesThatAreNotNumbersReadAsZeroWithinRange)
{
    juce::StringPairArray values;
    values.set ("mix", "abc");
    values.set ("hiCut", "nan");
    values.set ("loCut", "inf");
    values.set ("fb", "0.4");
    folder.getChildFile ("Odd.vltn").replaceWithText (presetText ("SylvanePreset", values));

    // freeze is switched on before the load; the preset does not carry it.
    setPlainValue (*processor, "freeze", 1.0f);
    load ("Odd", Source::user);

    // "abc" must read as 0 for mix, while the "nan" and "inf" cut values must both end at 20; the
    // readable fb loads as written.
    EXPECT_EQ (plainValue (*processor, "mix"), 0.0f);
    EXPECT_NEAR (plainValue (*processor, "hiCut"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (plainValue (*processor, "loCut"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (plainValue (*processor, "fb"), 0.4f, 1.0e-6f);
    EXPECT_EQ (plainValue (*processor, "freeze"), 1.0f) << "a preset without freeze leaves it as it was";
}

TEST_F (PresetManagerTest, SavedPresetHasTheFactoryLayoutWithNameAndSource)
{
    // freeze and mixLock are switched on to show they are left out of the saved file even when
    // set.
    setPlainValue (*processor, "freeze", 1.0f);
    setPlainValue (*processor, "mixLock", 1.0f);
    setPlainValue (*processor, "fb", 0.25f);

    ASSERT_TRUE (manager().savePreset ("My Hall"));

    const auto file = folder.getChildFile ("My Hall.vltn");
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    juce::StringArray lines;
    lines.addTokens (text, "\n", {});

    // The saved layout is fixed byte for byte: XML declaration, blank line, root tag with version,
    // name and source, then Parameters, each line ending in CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SylvanePreset version=\"1.0\" name=\"My Hall\" source=\"user\">\r\n  <Parameters>\r\n"));
    EXPECT_TRUE (text.endsWith ("  </Parameters>\r\n</SylvanePreset>\r\n"));
    // 33 comes from 2 header lines, the root tag, the Parameters tag, 27 PARAM lines (the table's
    // 29 parameters less freeze and mixLock) and 2 closing tags.
    EXPECT_EQ (lines.size(), 34) << "33 lines, each ended by CR LF";
    EXPECT_TRUE (text.contains ("    <PARAM id=\"fb\" value=\"0.25\"/>\r\n"));
    EXPECT_FALSE (text.contains ("\"freeze\""));
    EXPECT_FALSE (text.contains ("\"mixLock\""));

    const auto current = manager().getCurrentPreset();
    // Saving also makes the new file the current user preset.
    EXPECT_EQ (current.name, "My Hall");
    EXPECT_EQ (current.source, Source::user);
    EXPECT_EQ (names (manager().getPresets (Source::user)), juce::StringArray ({ "My Hall" }));
}

TEST_F (PresetManagerTest, HostileNamesAreRefusedAndNothingIsWrittenOutside)
{
    const auto dataFolder = tovik::getDataFolder();
    // Everything below the data folder's parent is counted before and after, so a file written
    // anywhere there by a refused name changes the count.
    const auto before = dataFolder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Empty and blank names, dot names and parent references, path separators, a leading dot, the
    // characters : ? * | < > and control characters.
    const char* hostile[] { "", "   ", "..", "../escape", "a/b", "a\\b", ".hidden", ".", "con:", "what?", "star*",
                            "pipe|", "<tag>", "tab\there", "line\nbreak" };

    for (const auto* name : hostile)
    {
        EXPECT_TRUE (tovik::PresetManager::checkPresetName (name).failed()) << name;
        EXPECT_FALSE (manager().savePreset (name)) << name;
    }

    // A 300-character name is also refused, so names are limited to fewer characters than that.
    EXPECT_FALSE (manager().savePreset (juce::String::repeatedString ("x", 300)));

    const auto after = dataFolder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true).size();
    EXPECT_EQ (after, before);
    EXPECT_EQ (manager().getCurrentPreset().name, "Animated Atmosphere");

    // Spaces, parentheses, non-ASCII letters, a dot inside the name and a run of dots followed by
    // more text are all accepted, each saved as the name plus .vltn in the folder.
    for (const auto* fine : { "Hall 2", "Plate (dark)", "Gr\xc3\xbcnes Zimmer", "a.b", "x..y", "Hall... Long" })
    {
        // The literal's escaped bytes are read as UTF-8.
        const auto name = juce::String (juce::CharPointer_UTF8 (fine));
        EXPECT_TRUE (manager().savePreset (name)) << fine;
        EXPECT_TRUE (folder.getChildFile (name + ".vltn").existsAsFile()) << fine;
    }
}
