// The preset browser on a real processor's preset manager, with real files in a temporary HOME: its starting
// source, loading by click, saving under a name (refused names write nothing), deleting with its question, a
// failing deletion, and the answers that arrive after the presets or the browser changed. Pictures of the browser
// in both schemes and of the delete question go to the build folder.

#include "editor/EditorTest.h"

#include "framework/ui/Alert.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/PresetBrowser.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "support/AlertDriver.h"
#include "support/KitProbe.h"
#include "support/PresetTestSupport.h"
#include "support/SavedState.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <map>
#include <memory>

using tovik::KitProbe;

namespace
{
using sylvane::test::AlertDriver;
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using tovik::Preset;
using tovik::PresetBrowser;

/** Every file and folder below the folder, with each file's contents: what a refused save must leave as it was.
    Caches of the desktop's libraries are left out. */
std::map<juce::String, juce::String> treeOf (const juce::File& folder)
{
    // Keyed by the path relative to the folder, so two trees compare equal whatever order the
    // directory iterator yields them in.
    std::map<juce::String, juce::String> tree;

    // Recursive and listing folders as well as files, so that a refused save which only creates an
    // empty folder still changes the tree.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        // Every entry below ".cache" also has a relative path starting with ".cache". The whole
        // subtree therefore drops out, even though the iterator still descends into it.
        const auto& file = entry.getFile();

        // The desktop libraries keep caches of their own in the home folder.
        if (file.getRelativePathFrom (folder).startsWith (".cache"))
            continue;
        // A folder maps to the "<folder>" marker and a file maps to its text. A new folder, a new
        // file or a rewritten file each make the map differ.
        tree[file.getRelativePathFrom (folder)] = file.isDirectory() ? juce::String ("<folder>") : file.loadFileAsString();
    }

    return tree;
}

// Each test gets a fresh presets folder, a processor of its own and the light scheme. The browser
// is held by a unique_ptr so that a test, an onClose handler or TearDown can drop it at any point.
class PresetBrowserTest : public EditorTest
{
protected:
    PresetBrowserTest()
    {
        // writeUserPreset and every file check use this folder, and the tests expect the
        // processor's user presets to be read from it.
        folder = sylvane::test::freshPresetsFolder();
        // Pixel checks and pictures start from a known scheme. The picture test switches schemes
        // itself through applyScheme.
        applyScheme (tovik::ColourScheme::light());
    }

    // Panels are ended first, then pumped, so that their callbacks run while the browser still
    // exists. The second pump runs whatever the browser posted before it went, such as a pending
    // close, before the base class tears down.
    void TearDown() override
    {
        // Panels may still be open when an ASSERT returned early in the middle of a question. Each
        // is ended with result 0.
        for (auto* open : AlertDriver::openPanels())
            open->exitModalState (0);

        AlertDriver::pump();
        closeBrowser();
        AlertDriver::pump();
        EditorTest::TearDown();
    }

    // The scheme can be changed before a browser exists. An open browser is told of the change so
    // it picks up the new colours.
    void applyScheme (const tovik::ColourScheme& scheme)
    {
        lookAndFeel.colourScheme = scheme;
        lookAndFeel.applyColourScheme();

        if (browser != nullptr)
            browser->sendLookAndFeelChange();
    }

    /** Writes a user preset file (relative to the presets folder) whose mix is the given value. */
    juce::File writeUserPreset (const juce::String& relativePath, double mix = 0.5)
    {
        // The mix is written as text through juce::String. The tests later tell presets apart by
        // it, for example 0.7 for Beta.
        juce::StringPairArray values;
        values.set ("mix", juce::String (mix));
        auto file = folder.getChildFile (relativePath);
        // The parent is created so that a relative path with subfolders also works.
        file.getParentDirectory().createDirectory();
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (file.replaceWithText (sylvane::test::presetText ("SylvanePreset", values)));
        return file;
    }

    /** Opens the browser on the display at the overlay's size, as the top bar shows it. */
    PresetBrowser& openBrowser()
    {
        // The new browser is built before the old one is released by the assignment. Tests
        // therefore call closeBrowser between openings.
        browser = std::make_unique<PresetBrowser> (processor.presetManager);
        browser->setLookAndFeel (&lookAndFeel);
        // The layout checks in the picture test depend on this size. For example, Select
        // Multiple's bottom at 244 is 254 minus a 10-pixel margin, and Save's right edge at 730 is
        // 740 minus 10.
        browser->setSize (740, 254);
        // clickAt asserts that the browser has a peer, and this call is what the tests rely on to
        // give it one.
        AlertDriver::showOutOfReach (*browser);
        return *browser;
    }

    void closeBrowser()
    {
        // Nothing beyond the reset happens when no browser is open. That lets TearDown call this
        // after a test or an onClose handler has already closed the browser.
        if (browser != nullptr)
            browser->setLookAndFeel (nullptr);

        browser.reset();
    }

    // A linear search over the rows the browser itself holds, not the preset manager's list. The
    // first row with the name wins, and -1 means the name is not listed.
    int rowOf (const juce::String& name) const
    {
        const auto& presets = KitProbe::state (*browser).presets;

        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].name == name)
                return static_cast<int> (i);

        return -1;
    }

    // The names come in the browser's row order. The tests rely on that order being alphabetical,
    // for example Aardvark before Alpha.
    juce::StringArray presetNames() const
    {
        juce::StringArray names;

        for (const auto& preset : KitProbe::state (*browser).presets)
            names.add (preset.name);

        return names;
    }

    /** Clicks (or double-clicks) a row of a list with real mouse events through the browser's window. */
    void clickRow (juce::ListBox& list, int row, int clicks = 1)
    {
        // A row index past the last preset still gives a rectangle, which is how the tests click
        // the empty space below the list.
        const auto rowArea = list.getRowPosition (row, true);
        clickAt (list, rowArea.getCentre(), clicks);
    }

    // Events go straight to the peer, as the operating system would send them. A move with no
    // buttons comes first, then a press and release for each click. Each event is 20 ms after the
    // last, so a double click sends move, down, up, down, up over 80 ms and counts as one double
    // click.
    void clickAt (juce::Component& component, juce::Point<int> position, int clicks = 1)
    {
        auto* peer = browser->getPeer();
        ASSERT_NE (peer, nullptr);
        // Converted from the given component's coordinates into those of the peer's top-level
        // component, which is the frame handleMouseEvent expects.
        const auto inPeer = peer->getComponent().getLocalPoint (&component, position).toFloat();
        auto time = juce::Time::currentTimeMillis();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The lambda captures time by reference, so each event advances the shared clock.
        const auto send = [&] (juce::ModifierKeys mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
            time += 20;
        };

        send ({});

        for (int i = 0; i < clicks; ++i)
        {
            send (left);
            send ({});
        }
    }

    /** Clicks a browser button as a user does and lets its action run. */
    static void press (juce::Button& button)
    {
        // A hidden or disabled button fails here with its text in the message, rather than being
        // clicked silently.
        ASSERT_TRUE (button.isShowing() && button.isEnabled()) << button.getButtonText();
        // triggerClick delivers the click through the message queue, so the pump that follows is
        // what runs the button's action.
        button.triggerClick();
        AlertDriver::pump();
    }

    /** Answers the save prompt with a name. */
    void saveAs (const juce::String& name)
    {
        press (KitProbe::saveButton (*browser));
        auto* prompt = AlertDriver::panel();
        ASSERT_NE (prompt, nullptr);
        ASSERT_NE (prompt->getTextEditor (tovik::Alert::textFieldName), nullptr);
        prompt->getTextEditor (tovik::Alert::textFieldName)->setText (name);
        AlertDriver::press (*prompt, "Save");
    }

    Preset current() const { return processor.presetManager.getCurrentPreset(); }

    // Members are destroyed in reverse order. The browser, declared last, therefore goes before
    // the look-and-feel and the processor whose preset manager it references.
    VerbAudioProcessor processor;
    tovik::VerbLookAndFeel lookAndFeel;
    juce::File folder;
    std::unique_ptr<PresetBrowser> browser;
};

//==============================================================================
TEST_F (PresetBrowserTest, OpensOnTheSourceAndRowOfTheCurrentPreset)
{
    // Two user presets, so the user list has a row 1 ("Beta") for the user case.
    writeUserPreset ("Alpha.vltn");
    writeUserPreset ("Beta.vltn");

    // A factory preset restored from a host's saved state has no embedded resource behind it.
    VerbAudioProcessor other;
    // A second processor supplies the saved state. Restoring that state, instead of loading the
    // preset directly, is what leaves the preset with no resource name.
    auto blurred = other.presetManager.getPresets (Preset::Source::factory)[1];
    ASSERT_EQ (blurred.name, "Blurred Edges");
    ASSERT_TRUE (other.presetManager.loadPreset (blurred));
    const auto savedState = sylvane::test::stateOf (other);

    // Each case makes a preset current on the fixture's processor and then opens a fresh browser.
    // The browser's starting source and row are then compared with the preset manager's current
    // preset.
    const struct
    {
        const char* name;
        std::function<void()> makeCurrent;
        Preset::Source source;
        const char* presetName;
    } cases[] {
        { "factory preset", [&] { auto p = processor.presetManager.getPresets (Preset::Source::factory).back(); processor.presetManager.loadPreset (p); }, Preset::Source::factory, "Wobbly Flicker" },
        { "user preset", [&] { auto p = processor.presetManager.getPresets (Preset::Source::user)[1]; processor.presetManager.loadPreset (p); }, Preset::Source::user, "Beta" },
        { "factory preset restored from state", [&] { sylvane::test::restore (processor, savedState); AlertDriver::pump(); }, Preset::Source::factory, "Blurred Edges" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.makeCurrent();
        const auto now = current();
        ASSERT_EQ (now.source, c.source);

        if (c.presetName != nullptr)
        {
            ASSERT_EQ (now.name, c.presetName);
        }

        // Only the restored case is checked for a missing resource. In that case the browser must
        // find the preset by its source and name alone.
        if (juce::String (c.name).contains ("restored"))
        {
            EXPECT_EQ (now.resourceName, nullptr) << "nothing but its source says it is a factory preset";
        }

        auto& b = openBrowser();
        EXPECT_EQ (KitProbe::state (b).source, c.source);
        // The row index of the sources list equals the source's enum value, factory 0 and user 1,
        // as the clickRow calls elsewhere also assume.
        EXPECT_TRUE (KitProbe::sourcesList (b).isRowSelected (static_cast<int> (c.source)));
        EXPECT_EQ (KitProbe::sourcesList (b).getNumSelectedRows(), 1);
        ASSERT_GE (rowOf (now.name), 0);
        EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf (now.name)));
        EXPECT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 1);
        // The selected row's rectangle, relative to the list, must lie inside the list's bounds.
        // For "Wobbly Flicker", the last factory preset, that requires the list to have scrolled.
        EXPECT_TRUE (KitProbe::presetsList (b).getLocalBounds().contains (KitProbe::presetsList (b).getRowPosition (rowOf (now.name), true)))
            << "scrolled into view";
        // Closed at the end of each case, so the next case's browser reads its start state anew.
        closeBrowser();
    }
}

TEST_F (PresetBrowserTest, ClickingARowLoadsItAndBelowTheLastRowNothing)
{
    // Alpha and Beta get different mix values, so a load can be checked by its effect on the
    // parameter as well as by its name.
    writeUserPreset ("Alpha.vltn", 0.2);
    writeUserPreset ("Beta.vltn", 0.7);
    auto& b = openBrowser();
    // No preset was loaded, so the default current preset is a factory one and the browser opens
    // on the factory list.
    ASSERT_EQ (KitProbe::state (b).source, Preset::Source::factory);

    clickRow (KitProbe::presetsList (b), 4);
    EXPECT_EQ (current().name, KitProbe::state (b).presets[4].name);
    EXPECT_EQ (current().source, Preset::Source::factory);
    EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (4));

    clickRow (KitProbe::sourcesList (b), 1);
    EXPECT_EQ (KitProbe::state (b).source, Preset::Source::user);
    EXPECT_EQ (presetNames(), juce::StringArray ("Alpha", "Beta"));
    EXPECT_EQ (current().source, Preset::Source::factory) << "choosing a source loads nothing";

    clickRow (KitProbe::presetsList (b), 1);
    EXPECT_EQ (current().name, "Beta");
    EXPECT_EQ (current().source, Preset::Source::user);
    EXPECT_NEAR (sylvane::test::plainValue (processor, "mix"), 0.7f, 1.0e-6f);

    // The empty area just below the last preset.
    clickRow (KitProbe::presetsList (b), 3);
    // Only rows 0 and 1 hold presets, so row 3 is empty space. The current preset stays Beta.
    EXPECT_EQ (current().name, "Beta");

    // Stepping from the last factory preset into the user presets with the browser open.
    auto last = processor.presetManager.getPresets (Preset::Source::factory).back();
    // The browser follows the preset manager while it is open. Changes made without any click
    // still move its source and selection.
    processor.presetManager.loadPreset (last);
    EXPECT_EQ (KitProbe::state (b).source, Preset::Source::factory);
    // Stepping one past the last factory preset lands on the first user preset, Alpha. The browser
    // then switches to the user source and selects row 0.
    processor.presetManager.loadAdjacentPreset (1);
    EXPECT_EQ (current().name, "Alpha");
    EXPECT_EQ (KitProbe::state (b).source, Preset::Source::user);
    EXPECT_TRUE (KitProbe::sourcesList (b).isRowSelected (1));
    EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (0));
}

TEST_F (PresetBrowserTest, DoubleClickClosesOnlyAfterTheListHasReturned)
{
    auto& b = openBrowser();
    int closes = 0;
    // The handler destroys the browser, so the close must run after the list's mouse handling has
    // returned.
    b.onClose = [&] (PresetBrowser&)
    {
        ++closes;
        closeBrowser(); // as the top bar does: the list goes with the browser
    };

    clickRow (KitProbe::presetsList (b), 2, 2);
    // The second click's load happens at once, but the close is still only queued.
    EXPECT_EQ (closes, 0) << "the close is posted, not run inside the list's mouse handling";
    EXPECT_EQ (current().name, processor.presetManager.getPresets (Preset::Source::factory)[2].name);

    AlertDriver::pumpUntil ([&] { return closes == 1; });
    EXPECT_EQ (closes, 1);
    // closeBrowser inside the handler reset the pointer, so the fixture holds no browser.
    EXPECT_EQ (browser, nullptr);

    // A browser deleted before its posted close runs is left alone.
    auto& again = openBrowser();
    again.onClose = [&] (PresetBrowser&) { ++closes; };
    clickRow (KitProbe::presetsList (again), 1, 2);
    closeBrowser();
    AlertDriver::pump();
    EXPECT_EQ (closes, 1);
}

TEST_F (PresetBrowserTest, ModesFollowTheSourceAndTheButtons)
{
    auto& b = openBrowser();
    // The factory list is showing. Both actions that need deletable presets start disabled.
    EXPECT_FALSE (KitProbe::selectMultipleButton (b).isEnabled()) << "factory presets cannot be deleted";
    EXPECT_FALSE (KitProbe::deleteButton (b).isEnabled());
    EXPECT_TRUE (KitProbe::saveButton (b).isVisible());
    EXPECT_FALSE (KitProbe::selectAllButton (b).isVisible());

    // An empty user folder: 0 of 0 rows are selected.
    clickRow (KitProbe::sourcesList (b), 1);
    // Select Multiple is pressed on an empty user list. Zero of zero rows counts as all selected,
    // so the second button offers "Deselect All".
    press (KitProbe::selectMultipleButton (b));
    EXPECT_TRUE (KitProbe::isSelectMultiple (b));
    EXPECT_EQ (KitProbe::selectMultipleButton (b).getButtonText(), "Cancel");
    EXPECT_FALSE (KitProbe::saveButton (b).isVisible());
    EXPECT_TRUE (KitProbe::selectAllButton (b).isVisible());
    EXPECT_EQ (KitProbe::selectAllButton (b).getButtonText(), "Deselect All");

    // The files are written while the browser is open. Switching to Factory and back to User
    // rereads the folder, which brings the two new presets in.
    writeUserPreset ("One.vltn");
    writeUserPreset ("Two.vltn");
    clickRow (KitProbe::sourcesList (b), 0);
    clickRow (KitProbe::sourcesList (b), 1);
    EXPECT_FALSE (KitProbe::isSelectMultiple (b)) << "a change of source leaves the mode";
    press (KitProbe::selectMultipleButton (b));
    EXPECT_EQ (KitProbe::selectAllButton (b).getButtonText(), "Select All");
    // Select All ticks both rows and the label flips, so the label tracks whether every row is
    // ticked.
    press (KitProbe::selectAllButton (b));
    EXPECT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 2);
    EXPECT_EQ (KitProbe::selectAllButton (b).getButtonText(), "Deselect All");
    EXPECT_TRUE (KitProbe::deleteButton (b).isEnabled());

    // Ticking rows loads nothing; clicking the selected "User" changes nothing.
    const auto before = current();
    // In this mode a click toggles a ticked row: row 0 was ticked, so the count drops from 2 to 1,
    // and nothing is loaded.
    clickRow (KitProbe::presetsList (b), 0);
    EXPECT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 1);
    EXPECT_TRUE (current().isSamePresetAs (before));
    // Clicking the source already chosen is no change of source, so the mode stays.
    clickRow (KitProbe::sourcesList (b), 1);
    EXPECT_TRUE (KitProbe::isSelectMultiple (b));

    // "Factory" leaves the mode and disables what needs user presets.
    clickRow (KitProbe::sourcesList (b), 0);
    EXPECT_FALSE (KitProbe::isSelectMultiple (b));
    EXPECT_EQ (KitProbe::state (b).source, Preset::Source::factory);
    EXPECT_FALSE (KitProbe::selectMultipleButton (b).isEnabled());
    EXPECT_FALSE (KitProbe::deleteButton (b).isEnabled());
    EXPECT_EQ (KitProbe::selectMultipleButton (b).getButtonText(), "Select Multiple");
}

//==============================================================================
TEST_F (PresetBrowserTest, SaveWritesOneFileAndSelectsTheNewPreset)
{
    writeUserPreset ("Alpha.vltn");
    auto& b = openBrowser();
    // The mix is changed so the saved preset differs from the default settings it would otherwise
    // copy.
    sylvane::test::setPlainValue (processor, "mix", 0.3f);

    // One save starts on the factory list and one on the user list. Either way, the browser ends
    // on the user list with the new preset selected.
    for (const auto* sourceFirst : { "factory", "user" })
    {
        SCOPED_TRACE (sourceFirst);
        const juce::String name = juce::String ("Long Hall ") + sourceFirst;
        clickRow (KitProbe::sourcesList (b), juce::String (sourceFirst) == "user" ? 1 : 0);
        saveAs (name);

        const auto file = folder.getChildFile (name + ".vltn");
        EXPECT_TRUE (file.existsAsFile());
        // The file carries the name inside it as well as in its file name.
        EXPECT_TRUE (file.loadFileAsString().contains ("name=\"" + name + "\""));
        EXPECT_EQ (current().name, name);
        EXPECT_EQ (current().source, Preset::Source::user);
        EXPECT_EQ (KitProbe::state (b).source, Preset::Source::user);
        ASSERT_GE (rowOf (name), 0) << "the new preset is listed";
        EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf (name)));
        EXPECT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 1);
        EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
    }

    // Alpha plus the two saves makes 3. No temporary files or extra folders remain in the presets
    // folder.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST_F (PresetBrowserTest, RefusedNamesAreExplainedAndWriteNothingAnywhere)
{
    writeUserPreset ("Alpha.vltn");
    openBrowser();
    // The whole temporary home is compared, not only the presets folder, so a name that climbs out
    // of the folder, such as "../x", would also show up.
    const juce::File home (sylvane::test::temporaryHome());
    const auto treeBefore = treeOf (home);
    // A non-empty tree keeps the comparison from passing merely because both sides are empty.
    ASSERT_FALSE (treeBefore.empty());

    // The names cover parent paths, separators, empty and blank names, a leading dot, 201
    // characters and a colon.
    for (const auto& name : { juce::String ("../x"), juce::String ("a/b"), juce::String(), juce::String (".x"),
                              juce::String::repeatedString ("a", 201), juce::String ("a:b"), juce::String ("  ") })
    {
        SCOPED_TRACE (name);
        saveAs (name);

        auto* message = AlertDriver::panel();
        ASSERT_NE (message, nullptr) << "a refused name is explained";
        EXPECT_EQ (message->getName(), "Cannot save the preset");
        // The expected text comes from checkPresetName itself, so the test checks that the browser
        // passes the manager's reason through, whatever its wording.
        EXPECT_TRUE (message->getDescription().contains (tovik::PresetManager::checkPresetName (name).getErrorMessage()));
        AlertDriver::press (*message, "OK");

        EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
        EXPECT_EQ (treeOf (home), treeBefore);
        // treeOf only sees inside the home, so a file one level above it is checked on its own.
        EXPECT_FALSE (home.getParentDirectory().getChildFile ("x.vltn").exists());
        // The preset current since the processor was built stays current after each refusal.
        EXPECT_EQ (current().name, "Animated Atmosphere");
    }
}

TEST_F (PresetBrowserTest, AnExistingNameAsksBeforeReplacing)
{
    // The mix of 0.9 in the existing file and the 0.25 set below let the test see whether the file
    // was rewritten.
    const auto existing = writeUserPreset ("Hall.vltn", 0.9);
    const auto original = existing.loadFileAsString();
    auto& b = openBrowser();
    sylvane::test::setPlainValue (processor, "mix", 0.25f);

    saveAs ("Hall");
    auto* question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Replace preset 'Hall'?");
    EXPECT_EQ (AlertDriver::buttonTexts (*question), juce::StringArray ("Cancel", "Replace"));
    // Escape dismisses the question as Cancel would, leaving both the file and the current preset
    // untouched.
    AlertDriver::key (*question, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (existing.loadFileAsString(), original);
    EXPECT_EQ (current().name, "Animated Atmosphere");

    saveAs ("Hall");
    question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    AlertDriver::press (*question, "Replace");

    EXPECT_NE (existing.loadFileAsString(), original);
    EXPECT_TRUE (existing.loadFileAsString().contains ("0.25"));
    // Replacing rewrites the same file, so the folder still holds just the one.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (current().name, "Hall");
    EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf ("Hall")));
}

//==============================================================================
TEST_F (PresetBrowserTest, DeleteAsksNamingThePresetsAndOnlyDeleteDeletes)
{
    for (const auto* name : { "Mist", "Rain", "Snow", "Wind" })
        writeUserPreset (juce::String (name) + ".vltn");

    // User presets are listed in name order, so index 0 is Mist.
    auto mist = processor.presetManager.getPresets (Preset::Source::user)[0];
    processor.presetManager.loadPreset (mist);
    auto& b = openBrowser();
    ASSERT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf ("Mist")));

    // Counted recursively, so a deletion that left a file in some subfolder would still be seen.
    const auto filesNow = [&] { return folder.findChildFiles (juce::File::findFiles, true).size(); };

    // Each way of dismissing the question must keep all four files. Return is among them, so
    // Return must not confirm the deletion.
    const struct
    {
        const char* name;
        std::function<void (juce::AlertWindow&)> answer;
    } refusals[] {
        { "Cancel", [] (juce::AlertWindow& p) { AlertDriver::press (p, "Cancel"); } },
        { "Escape", [] (juce::AlertWindow& p) { AlertDriver::key (p, juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "Return", [] (juce::AlertWindow& p) { AlertDriver::key (p, juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "closing", [] (juce::AlertWindow& p) { AlertDriver::close (p); } },
    };

    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.name);
        press (KitProbe::deleteButton (b));
        auto* question = AlertDriver::panel();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Delete preset 'Mist'?");
        EXPECT_EQ (AlertDriver::buttonTexts (*question), juce::StringArray ("Cancel", "Delete"));
        EXPECT_FALSE (AlertDriver::key (*question, juce::KeyPress ('d'))) << "no letter shortcuts";
        refusal.answer (*question);
        EXPECT_EQ (filesNow(), 4);
        EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
    }

    // Three ticked presets.
    press (KitProbe::selectMultipleButton (b));
    // The later assertion of 3 rows shows the mode starts with nothing ticked. Had Mist's single
    // selection carried over, clicking it would untick it and leave 2.
    clickRow (KitProbe::presetsList (b), rowOf ("Mist"));
    clickRow (KitProbe::presetsList (b), rowOf ("Rain"));
    clickRow (KitProbe::presetsList (b), rowOf ("Wind"));
    ASSERT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 3);
    press (KitProbe::deleteButton (b));
    auto* question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete 3 presets?");
    // A refused question keeps the mode and all three ticks, so the user can answer again without
    // re-ticking.
    AlertDriver::key (*question, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (filesNow(), 4);
    EXPECT_TRUE (KitProbe::isSelectMultiple (b));
    EXPECT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 3);

    press (KitProbe::deleteButton (b));
    question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    AlertDriver::press (*question, "Delete");

    EXPECT_TRUE (AlertDriver::openPanels().isEmpty()) << "no error";
    // Mist, Rain and Wind are gone and Snow is the only file left.
    EXPECT_EQ (filesNow(), 1);
    EXPECT_TRUE (folder.getChildFile ("Snow.vltn").existsAsFile());
    EXPECT_EQ (presetNames(), juce::StringArray ("Snow"));
    EXPECT_FALSE (KitProbe::isSelectMultiple (b)) << "a deletion without failures leaves the mode";
}

TEST_F (PresetBrowserTest, AFailingDeletionIsReportedAndKeepsMultiSelect)
{
    writeUserPreset ("Alpha.vltn");
    const auto beta = writeUserPreset ("Beta.vltn");
    auto& b = openBrowser();
    clickRow (KitProbe::sourcesList (b), 1);
    press (KitProbe::selectMultipleButton (b));
    press (KitProbe::selectAllButton (b));
    ASSERT_EQ (KitProbe::presetsList (b).getNumSelectedRows(), 2);

    press (KitProbe::deleteButton (b));
    auto* question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete 2 presets?");

    // Meanwhile Beta's file became a folder with something in it: no deletion can remove it, not even root's.
    ASSERT_TRUE (beta.deleteFile());
    // The same path now names a folder, so deleting "Beta" must fail while Alpha's deletion goes
    // ahead.
    ASSERT_TRUE (beta.createDirectory());
    ASSERT_TRUE (beta.getChildFile ("keep.txt").replaceWithText ("kept"));

    AlertDriver::press (*question, "Delete");

    auto* error = AlertDriver::panel();
    ASSERT_NE (error, nullptr);
    EXPECT_EQ (error->getName(), "Error");
    EXPECT_TRUE (error->getDescription().contains ("Failed to delete preset 'Beta'"));
    EXPECT_EQ (AlertDriver::buttonTexts (*error), juce::StringArray ("OK"));
    // The picture records the browser with the error panel over it.
    snapshot (b, 1.0f, "-error");
    AlertDriver::press (*error, "OK");

    // One failure does not stop the other deletion: Alpha is gone.
    EXPECT_FALSE (folder.getChildFile ("Alpha.vltn").exists());
    EXPECT_TRUE (beta.getChildFile ("keep.txt").existsAsFile()) << "a folder is never removed";
    EXPECT_TRUE (KitProbe::isSelectMultiple (b)) << "a failure keeps the mode";
}

TEST_F (PresetBrowserTest, OnlyFilesInsideTheUserFolderAreDeletedAndFactoryPresetsAreSkipped)
{
    // The file lies inside the temporary home but outside the presets folder.
    const auto outside = juce::File (sylvane::test::temporaryHome()).getChildFile ("Elsewhere.vltn");
    ASSERT_TRUE (outside.replaceWithText ("kept"));
    const auto inside = writeUserPreset ("Inside.vltn");
    auto& b = openBrowser();

    const Preset elsewhere (outside), listed (inside);
    const auto factory = processor.presetManager.getPresets (Preset::Source::factory)[0];
    // The dialog is called directly with a hand-made list, so the test can include presets the
    // browser never lists. The count in the question includes all three, the factory one among
    // them.
    b.showDeleteDialog ({ &elsewhere, &listed, &factory });

    auto* question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete 3 presets?");
    AlertDriver::press (*question, "Delete");

    auto* error = AlertDriver::panel();
    ASSERT_NE (error, nullptr);
    // The outside file's failure is reported by its name.
    EXPECT_TRUE (error->getDescription().contains ("Failed to delete preset 'Elsewhere'"));
    AlertDriver::press (*error, "OK");

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_FALSE (inside.exists());
}

TEST_F (PresetBrowserTest, APresetChangeWhileTheQuestionIsOpenDeletesOnlyTheConfirmedPreset)
{
    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        writeUserPreset (juce::String (name) + ".vltn");

    // In name order, index 1 is Beta.
    auto beta = processor.presetManager.getPresets (Preset::Source::user)[1];
    processor.presetManager.loadPreset (beta);
    auto& b = openBrowser();
    press (KitProbe::deleteButton (b));
    auto* question = AlertDriver::panel();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete preset 'Beta'?");

    // The host changes the preset, and a new preset file turns up: the list is read again under the question.
    auto gamma = processor.presetManager.getPresets (Preset::Source::user)[2];
    processor.presetManager.loadPreset (gamma);
    // Aardvark sorts first, so every later row moves down one: Beta's old row 1 now holds Alpha.
    writeUserPreset ("Aardvark.vltn");
    auto factory = processor.presetManager.getPresets (Preset::Source::factory)[0];
    // Going to a factory preset and back makes the browser switch source twice. That rereads the
    // user folder, so Aardvark is listed under the open question.
    processor.presetManager.loadPreset (factory);
    processor.presetManager.loadPreset (gamma);
    // After the shift Gamma sits in row 3. Its selection must not decide what the open question
    // deletes.
    ASSERT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf ("Gamma")));

    // Confirming deletes Beta, the preset the question named, even though Gamma is now current and
    // Beta's row has moved.
    AlertDriver::press (*question, "Delete");

    EXPECT_FALSE (folder.getChildFile ("Beta.vltn").exists());
    for (const auto* kept : { "Aardvark", "Alpha", "Gamma" })
        EXPECT_TRUE (folder.getChildFile (juce::String (kept) + ".vltn").existsAsFile()) << kept;

    EXPECT_EQ (presetNames(), juce::StringArray ("Aardvark", "Alpha", "Gamma"));
    EXPECT_TRUE (KitProbe::presetsList (b).isRowSelected (rowOf ("Gamma")));
}

TEST_F (PresetBrowserTest, ABrowserDeletedWhileTheQuestionIsOpenIsNeverTouched)
{
    writeUserPreset ("Alpha.vltn");
    writeUserPreset ("Beta.vltn");
    auto alpha = processor.presetManager.getPresets (Preset::Source::user)[0];
    processor.presetManager.loadPreset (alpha);

    // The browser inside a window that stands for the editor: the question opens in the window.
    juce::Component editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (740, 300);
    AlertDriver::showOutOfReach (editor);

    {
        auto inside = std::make_unique<PresetBrowser> (processor.presetManager);
        editor.addAndMakeVisible (*inside);
        inside->setBounds (0, 40, 740, 254);
        // The browser is on screen only as the editor's child, so the question must attach to the
        // editor rather than to the browser.
        KitProbe::deleteButton (*inside).triggerClick();
        auto* question = AlertDriver::panel();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getParentComponent(), &editor);

        // The top bar closes the browser; the question stays, and its answer is the user's.
        inside.reset();
        // The browser is gone, yet the answer still deletes the preset it named, Alpha, and
        // nothing else.
        AlertDriver::press (*question, "Delete");
        EXPECT_FALSE (folder.getChildFile ("Alpha.vltn").exists());
        EXPECT_TRUE (folder.getChildFile ("Beta.vltn").existsAsFile());
        EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
    }

    // The look-and-feel is detached before the editor goes out of scope.
    editor.setLookAndFeel (nullptr);

    // The browser is the panel's whole window and goes: the question goes with it and nothing is deleted.
    auto beta = processor.presetManager.getPresets (Preset::Source::user)[0];
    // With Alpha deleted, the user list is just Beta, so index 0 is Beta.
    processor.presetManager.loadPreset (beta);
    auto& b = openBrowser();
    press (KitProbe::deleteButton (b));
    ASSERT_NE (AlertDriver::panel(), nullptr);
    // Here the browser is the question's whole window, so closing it must take the question away
    // unanswered.
    closeBrowser();
    AlertDriver::pumpUntil ([] { return AlertDriver::openPanels().isEmpty(); });
    // One more pump runs anything queued by the panel's removal before the files are checked.
    AlertDriver::pump();
    EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
    EXPECT_TRUE (folder.getChildFile ("Beta.vltn").existsAsFile());
}

//==============================================================================
TEST (PresetBrowserTexts, DescribePresetsNamesOneAndCountsTheRest)
{
    // The paths need not exist. The description uses each file's name without its extension.
    const Preset mist (juce::File ("/presets/Mist.vltn")), rain (juce::File ("/presets/Rain.vltn")),
        snow (juce::File ("/presets/Snow.vltn"));

    // One preset is named in quotes. Any other count, zero included, is given as a number followed
    // by "presets".
    EXPECT_EQ (PresetBrowser::describePresets ({ &mist }), "preset 'Mist'");
    EXPECT_EQ (PresetBrowser::describePresets ({ &mist, &rain, &snow }), "3 presets");
    EXPECT_EQ (PresetBrowser::describePresets ({ &mist, &rain }), "2 presets");
    EXPECT_EQ (PresetBrowser::describePresets ({}), "0 presets");
}

TEST (ListItemGeometry, TheTickCircleSitsInTheRightStripAndTheTextBetweenMargins)
{
    namespace geometry = tovik::listItemGeometry;
    // For a 300 by 30 row, the circle is 20 across with its left edge at 300 minus 31, which is
    // 269. It is centred vertically: (30 - 20) / 2 = 5.
    EXPECT_EQ (geometry::checkCircle (300, 30), juce::Rectangle<float> (269.0f, 5.0f, 20.0f, 20.0f));
    // An odd row height of 31 gives a half-pixel top of 5.5, so the circle is placed in floating
    // point.
    EXPECT_EQ (geometry::checkCircle (300, 31), juce::Rectangle<float> (269.0f, 5.5f, 20.0f, 20.0f));
    // A negative width is not clamped: -5 minus 31 gives -31.
    EXPECT_EQ (geometry::checkCircle (-5, 30), juce::Rectangle<float> (-31.0f, 5.0f, 20.0f, 20.0f));
    const auto near = [] (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        return std::abs (a.getX() - b.getX()) < 1.0e-4f && std::abs (a.getY() - b.getY()) < 1.0e-4f
            && std::abs (a.getWidth() - b.getWidth()) < 1.0e-4f && std::abs (a.getHeight() - b.getHeight()) < 1.0e-4f;
    };
    // The outline is inset 0.6 on every side, so 20 becomes 18.8 and 269 becomes 269.6.
    EXPECT_TRUE (near (geometry::circleOutline ({ 269.0f, 5.0f, 20.0f, 20.0f }), { 269.6f, 5.6f, 18.8f, 18.8f }));

    // The three tick points follow the box's position and size. The box here starts at (10, 20),
    // so they land at the points listed below.
    const auto tick = geometry::tickPoints ({ 10.0f, 20.0f, 20.0f, 20.0f });
    const juce::Point<float> expectedTick[] { { 15.5f, 31.53f }, { 18.47f, 34.5f }, { 24.5f, 25.5f } };

    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT (tick[i].getDistanceFrom (expectedTick[i]), 1.0e-4f) << i;

    // The text area keeps 11 pixels on each side: 300 minus 22 leaves 278.
    EXPECT_EQ (geometry::textArea (300, 30), juce::Rectangle<int> (11, 0, 278, 30));
    // A width of 15 minus 22 would be negative, so the text area is clamped to zero width. The
    // same holds for a negative row width.
    EXPECT_EQ (geometry::textArea (15, 30), juce::Rectangle<int> (11, 0, 0, 30));
    EXPECT_EQ (geometry::textArea (-4, 30), juce::Rectangle<int> (11, 0, 0, 30));
}

//==============================================================================
TEST_F (PresetBrowserTest, PicturesInBothSchemesSingleAndMultiSelectAndTheDeleteQuestion)
{
    for (const auto* name : { "Cathedral", "Mist", "Plate Long", "Small Room" })
        writeUserPreset (juce::String (name) + ".vltn");

    // In name order Cathedral comes first, so index 1 is Mist, the preset the single-select
    // picture shows selected.
    auto mist = processor.presetManager.getPresets (Preset::Source::user)[1];
    processor.presetManager.loadPreset (mist);

    const struct
    {
        const char* name;
        tovik::ColourScheme scheme;
    } schemes[] { { "light", tovik::ColourScheme::light() }, { "dark", tovik::ColourScheme::dark() } };

    for (const auto& s : schemes)
    {
        SCOPED_TRACE (s.name);
        applyScheme (s.scheme);
        auto& b = openBrowser();
        const auto& colours = s.scheme;
        // The colours are read back from the look-and-feel after the scheme was applied, so the
        // checks use what the browser draws with.
        const auto selection = lookAndFeel.findColour (tovik::ThemeColourIds::selectionColourId);
        const auto muted = lookAndFeel.findColour (tovik::ThemeColourIds::mutedColourId);

        auto single = snapshot (b, 1.0f, juce::String ("-single-") + s.name);
        const auto sourcesArea = KitProbe::sourcesList (b).getBounds();
        const auto presetsArea = KitProbe::presetsList (b).getBounds();
        // The two source rows are 30 pixels high each and fill 0 to 60, so y + 75 lies below them
        // on the plain background.
        EXPECT_PIXEL_NEAR (single, sourcesArea.getX() + 5, sourcesArea.getY() + 75, colours.background, 2);
        // "User" selected: its row is filled in the selection colour, with text in the selected-text colour.
        EXPECT_PIXEL_NEAR (single, sourcesArea.getX() + 3, sourcesArea.getY() + 30 + 3, selection, 2);
        // Mist's row, the second.
        EXPECT_PIXEL_NEAR (single, presetsArea.getX() + 3, presetsArea.getY() + 30 + 3, selection, 2);
        // The text in Mist's selected row is drawn in a colour close to the background, which
        // stands out on the selection fill.
        EXPECT_GT (countPixelsNear (single, { presetsArea.getX() + 11, presetsArea.getY() + 30, 60, 30 }, colours.background, 60), 10);
        // The first row, Cathedral, is not selected, so its text is in the scheme's text colour.
        EXPECT_GT (countPixelsNear (single, { presetsArea.getX() + 11, presetsArea.getY(), 100, 30 }, colours.text, 60), 10);
        // The dividing lines at the right of both lists.
        EXPECT_FALSE (sylvane::test::pixelNear (single, sourcesArea.getRight() - 1, 150, colours.background, 1));
        // The divider is the background blended 60% toward the muted colour. The tolerance is 12
        // per channel, while the check above rules out plain background.
        EXPECT_PIXEL_NEAR (single, sourcesArea.getRight() - 1, 150, colours.background.interpolatedWith (muted, 0.6f), 12);
        EXPECT_PIXEL_NEAR (single, presetsArea.getRight() - 1, 150, colours.background.interpolatedWith (muted, 0.6f), 12);

        // Buttons: "Save" and "Delete" at the top of the column, "Select Multiple" at its bottom.
        EXPECT_EQ (KitProbe::saveButton (b).getY(), 10);
        EXPECT_EQ (KitProbe::deleteButton (b).getY(), 56);
        // 254 minus the 10-pixel margin gives 244.
        EXPECT_EQ (KitProbe::selectMultipleButton (b).getBottom(), 244);
        EXPECT_EQ (KitProbe::saveButton (b).getX(), presetsArea.getRight() + 10);
        // The button column spans from 10 pixels right of the presets list to 10 pixels inside the
        // browser's right edge, which is 730.
        EXPECT_EQ (KitProbe::saveButton (b).getRight(), b.getWidth() - 10);

        // Rows 0 and 2 are ticked, leaving row 1 unticked between them for the outline check.
        press (KitProbe::selectMultipleButton (b));
        clickRow (KitProbe::presetsList (b), 0);
        clickRow (KitProbe::presetsList (b), 2);
        auto multi = snapshot (b, 1.0f, juce::String ("-multi-") + s.name);
        const auto circle = tovik::listItemGeometry::checkCircle (presetsArea.getWidth(), 30);
        // The circle is computed in list coordinates and shifted by the list's position, because
        // the snapshot is of the whole browser.
        const auto centre = circle.getCentre().toInt() + presetsArea.getPosition();
        EXPECT_PIXEL_NEAR (multi, centre.x - 6, centre.y - 5, selection, 8) << "ticked: a filled circle";
        // Moving 30 pixels down puts the point in the same spot of row 1, which is unticked, so
        // only an outline is drawn and the inside shows the background.
        EXPECT_PIXEL_NEAR (multi, centre.x - 6, centre.y + 30 - 5, colours.background, 8) << "not ticked: an outline";
        EXPECT_PIXEL_NEAR (multi, presetsArea.getX() + 3, presetsArea.getY() + 3, colours.background, 2) << "no row fill";
        EXPECT_EQ (KitProbe::selectAllButton (b).getBottom(), KitProbe::selectMultipleButton (b).getY() - 10);
        // With Save hidden, Delete moves up from 56 to 20 rather than to Save's 10.
        EXPECT_EQ (KitProbe::deleteButton (b).getY(), 20) << "the hidden Save keeps its margin";

        // The delete question is pictured in one scheme only.
        if (juce::String (s.name) == "light")
        {
            press (KitProbe::deleteButton (b));
            auto* question = AlertDriver::panel();
            ASSERT_NE (question, nullptr);
            snapshot (b, 1.0f, "-delete-question");
            AlertDriver::press (*question, "Cancel");
        }

        // The browser is closed so the next scheme starts with a newly built browser.
        closeBrowser();
    }
}

} // namespace
