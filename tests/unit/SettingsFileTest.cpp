/*
 * Tests the per-user settings file that processors share: defaults until the first change, a write
 * to disk on each change, values picked up by new instances, and window size kept out of the file.
 * They also cover damaged files, which give the defaults, and a blocked folder, where the failed
 * write is reported and retried later. Other cases are names that yield no file, and threads all
 * writing through one shared object. Each test begins with no file and no in-memory instance, so
 * the results depend only on what the test itself does.
 */
#include "framework/parameters/SettingsFile.h"
#include "framework/presets/DataFolder.h"
#include "processor/VerbAudioProcessor.h"
#include "support/SettingsFileProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The folder sits inside the data folder, so deleting the data folder in forget also removes every
// settings file.
juce::File settingsFolder() { return tovik::getDataFolder().getChildFile ("Settings"); }
juce::File settingsFile() { return settingsFolder().getChildFile ("user.settings"); }

/** Each test starts and ends with no settings file on disk and no settings object in memory. */
class SettingsFileTest : public ::testing::Test
{
protected:
    // Forgetting both before and after means a test that fails halfway still leaves nothing behind
    // for the next one.
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }

    static void forget()
    {
        // Releasing the shared object as well as deleting the files stops the next processor from
        // picking up values still held in memory by an earlier test.
        tovik::SettingsFileProbe::releaseInstance();
        tovik::getDataFolder().deleteRecursively();
    }

    /** Reads the file as another instance would, from scratch. */
    static std::unique_ptr<juce::XmlElement> readFile() { return juce::parseXML (settingsFile()); }

    // Returns the val attribute of the first VALUE child whose name matches. It returns an empty
    // string when the file is missing, cannot be parsed or lacks the key, so "" in these tests
    // means "not stored".
    static juce::String storedValue (const juce::String& key)
    {
        if (auto xml = readFile())
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        return {};
    }
};

// The defaults are scheme off and tooltips on.
TEST_F (SettingsFileTest, FirstStartUsesTheDefaultsAndTheFirstChangeCreatesTheFile)
{
    VerbAudioProcessor processor;
    auto& manager = processor.parameterManager;

    EXPECT_FALSE (manager.scheme.get());
    EXPECT_TRUE (manager.tooltips.get());
    // Checking the folder rather than the file also catches a startup that only creates the
    // directory.
    EXPECT_FALSE (settingsFolder().exists()) << "starting up must write nothing";

    manager.scheme.setValue (true, nullptr);

    // On disk before setValue returned, as JUCE's XML properties format.
    auto xml = readFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    EXPECT_EQ (storedValue ("scheme"), "1");
    // Only the changed key is written; the untouched tooltips default stays out of the file.
    EXPECT_EQ (storedValue ("tooltips"), "");
}

TEST_F (SettingsFileTest, NewInstanceStartsFromTheFileAndExistingOnesKeepTheirValues)
{
    VerbAudioProcessor first;
    first.parameterManager.scheme.setValue (true, nullptr);
    // Setting through a var, the way a state restore does, must reach the file as well.
    first.parameterManager.tooltips.setValue (juce::var (false)); // as a state restore sets it

    EXPECT_EQ (storedValue ("scheme"), "1");
    EXPECT_EQ (storedValue ("tooltips"), "0");

    VerbAudioProcessor second;
    EXPECT_TRUE (second.parameterManager.scheme.get());
    EXPECT_FALSE (second.parameterManager.tooltips.get());

    second.parameterManager.scheme.setValue (false, nullptr);
    // The second instance's write changes the file but not the value the first instance already
    // holds.
    EXPECT_TRUE (first.parameterManager.scheme.get());
    EXPECT_EQ (storedValue ("scheme"), "0") << "the last writer wins";

    // A new object reading the file from disk sees the same.
    tovik::SettingsFileProbe::releaseInstance();
    // After the release, this processor has to read the values back from disk.
    VerbAudioProcessor third;
    EXPECT_FALSE (third.parameterManager.scheme.get());
    EXPECT_FALSE (third.parameterManager.tooltips.get());
}

TEST_F (SettingsFileTest, SettingTheValueTheFileHoldsWritesNothing)
{
    VerbAudioProcessor processor;
    processor.parameterManager.scheme.setValue (true, nullptr);
    // Removing the file after the first write lets the next step see whether writing an unchanged
    // value touches the disk at all.
    ASSERT_TRUE (settingsFile().deleteFile());

    processor.parameterManager.scheme.setValue (true, nullptr);
    EXPECT_FALSE (settingsFile().exists());

    processor.parameterManager.scheme.setValue (false, nullptr);
    EXPECT_EQ (storedValue ("scheme"), "0");
}

// Changing width and height alone creates no file. After another setting is written, the file
// holds neither key, and a new processor starts both at 0.
TEST_F (SettingsFileTest, WindowSizeNeverReachesTheFile)
{
    VerbAudioProcessor processor;
    processor.parameterManager.width.setValue (1110);
    processor.parameterManager.height.setValue (468);
    EXPECT_FALSE (settingsFile().exists());

    processor.parameterManager.tooltips.setValue (false, nullptr);
    EXPECT_EQ (storedValue ("width"), "");
    EXPECT_EQ (storedValue ("height"), "");

    VerbAudioProcessor next;
    EXPECT_EQ (next.parameterManager.width.get(), 0);
    EXPECT_EQ (next.parameterManager.height.get(), 0);
}

TEST_F (SettingsFileTest, DamagedFilesGiveTheDefaults)
{
    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };

    // The folder is created first because forget removed it. Each closure keeps its own text, or
    // its own copy of the bytes below.
    const auto writeText = [] (const char* text)
    {
        return [text]
        {
            settingsFolder().createDirectory();
            settingsFile().replaceWithText (text);
        };
    };

    const auto writeBytes = [] (std::vector<unsigned char> bytes)
    {
        return [bytes]
        {
            settingsFolder().createDirectory();
            settingsFile().replaceWithData (bytes.data(), bytes.size());
        };
    };

    const std::vector<Case> cases {
        { "empty file", writeText ("") },
        { "not XML", writeText ("scheme=1\ntooltips=0\n") },
        { "XML cut off", writeText ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"scheme\" val=\"1\"/>\n  <VALUE name=\"tool") },
        { "other root element", writeText ("<SETTINGS><VALUE name=\"scheme\" val=\"1\"/><VALUE name=\"tooltips\" val=\"0\"/></SETTINGS>") },
        { "values that are not switches", writeText ("<PROPERTIES><VALUE name=\"scheme\" val=\"dark\"/><VALUE name=\"tooltips\" val=\"\"/></PROPERTIES>") },
        { "values that are not switches, the other way", writeText ("<PROPERTIES><VALUE name=\"scheme\" val=\"yes\"/><VALUE name=\"tooltips\" val=\"-\"/></PROPERTIES>") },
        // JUCE's binary properties header, then a huge count and nothing behind it.
        { "binary header with a lying count", writeBytes ({ 0x50, 0x52, 0x4f, 0x50, 0xff, 0xff, 0xff, 0x7f, 0x01 }) },
        // JUCE's compressed properties header, then bytes that are not a compressed stream.
        { "compressed header with garbage", writeBytes ({ 0x43, 0x50, 0x52, 0x50, 0x00, 0x13, 0x37, 0xde, 0xad, 0xbe, 0xef }) },
        { "random bytes", writeBytes ({ 0x00, 0xfe, 0x3c, 0x80, 0x3e, 0x00, 0x7f }) },
        { "a folder where the file should be", [] { settingsFile().createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resetting for each case keeps one case's damage and in-memory object out of the next.
        forget();
        c.damage();

        VerbAudioProcessor processor;
        EXPECT_FALSE (processor.parameterManager.scheme.get());
        EXPECT_TRUE (processor.parameterManager.tooltips.get());

        // Changing a value afterwards is safe too, whether or not the file can be written.
        processor.parameterManager.scheme.setValue (true, nullptr);
        EXPECT_TRUE (processor.parameterManager.scheme.get());
    }
}

TEST_F (SettingsFileTest, FolderThatCannotBeCreatedLosesOnlyThePersistence)
{
    // A plain file where the folder should be: the folder can never be created.
    ASSERT_TRUE (tovik::getDataFolder().createDirectory());
    // A plain file takes the folder's path, so the folder can never be created.
    ASSERT_TRUE (settingsFolder().replaceWithText ("in the way"));

    VerbAudioProcessor processor;
    auto& manager = processor.parameterManager;
    EXPECT_FALSE (manager.scheme.get());

    manager.scheme.setValue (true, nullptr);
    manager.tooltips.setValue (juce::var (false));
    EXPECT_TRUE (manager.scheme.get());
    EXPECT_FALSE (manager.tooltips.get());
    // The change went through in memory without replacing the blocking file.
    EXPECT_TRUE (settingsFolder().existsAsFile());

    // Calling setValue directly on the shared object returns false when the write fails.
    EXPECT_FALSE (tovik::SettingsFile::getInstance().setValue ("scheme", false)) << "the failed write is reported";

    // Once the obstacle is gone, the next change is written with everything still pending.
    ASSERT_TRUE (settingsFolder().deleteFile());
    // Tooltips was changed while writing failed, yet it appears once this later write succeeds.
    manager.scheme.setValue (true, nullptr);
    EXPECT_EQ (storedValue ("scheme"), "1");
    EXPECT_EQ (storedValue ("tooltips"), "0");
}

TEST_F (SettingsFileTest, EmptyNamesGiveAnObjectWithoutFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Settings");

    for (const auto& [name, suffix] : { std::pair<const char*, const char*> { "", ".settings" }, { "user", "" } })
    {
        // With an empty name or an empty suffix, the object has no file: setValue still returns
        // true, but the key is not kept, and reads return the default passed in.
        tovik::SettingsFile settings (folder, name, suffix);
        EXPECT_EQ (tovik::SettingsFileProbe::file (settings), juce::File());
        EXPECT_TRUE (settings.setValue ("scheme", true));
        EXPECT_FALSE (tovik::SettingsFileProbe::containsKey (settings, "scheme"));
        EXPECT_TRUE (settings.getBoolValue ("tooltips", true));
    }
}

TEST_F (SettingsFileTest, ThreadsShareOneObjectAndEveryWriteLands)
{
    constexpr int numThreads = 8;
    std::atomic<int> ready { 0 };
    std::vector<tovik::SettingsFile*> seen (numThreads, nullptr);
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            // Each thread spins until all eight have started, so their getInstance calls overlap
            // as much as possible.
            ++ready;
            while (ready.load() < numThreads)
                std::this_thread::yield();

            auto& settings = tovik::SettingsFile::getInstance();
            seen[(size_t) t] = &settings;

            // Each thread writes 0 to 19 under its own key; a stored "19" for every key shows that
            // each thread's last write reached the file.
            for (int i = 0; i < 20; ++i)
                settings.setValue ("key" + juce::String (t), i);
        });
    }

    for (auto& thread : threads)
        thread.join();

    // One distinct pointer means every thread got the same instance.
    EXPECT_EQ (std::set<tovik::SettingsFile*> (seen.begin(), seen.end()).size(), 1u);

    for (int t = 0; t < numThreads; ++t)
        EXPECT_EQ (storedValue ("key" + juce::String (t)), "19");
}

} // namespace
