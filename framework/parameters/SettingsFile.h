#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>


namespace tovik
{

//==============================================================================
/** The per-user settings file: a JUCE properties file in XML form that keeps the private parameters meant to
    outlive one plug-in instance, shared by every instance in the process.

    The file is JUCE's XML properties format, read through our own XML reader and written by the object itself: JUCE's
    PropertiesFile would hand the file to JUCE's XML parser unchecked (and try a binary reading of anything that is not
    XML). A call that changes a value returns once the file is written or its write has failed. A file that is missing,
    unreadable, refused by the reader or not a properties file reads as empty, so every value takes its default; a file
    that cannot be written (its folder cannot be created, say) only loses the persistence: the values stay in memory and
    the next change tries again.

    Reads and writes may come from any thread: they go through the value set's own lock. Nothing here
    touches the message thread or starts a timer.
*/
class SettingsFile : private juce::DeletedAtShutdown
{
public:
    /** Opens the file called fileName + fileSuffix in folder. The folder is not created here; the first write
        creates it. With an empty name, suffix or folder the object has no file and keeps nothing.
    */
    SettingsFile (const juce::File& folder, const juce::String& fileName, const juce::String& fileSuffix);

    ~SettingsFile() override;

    //==============================================================================
    /** Returns the settings file of this process (in the folder "Settings" of the per-user data folder), creating
        it on first use. Thread-safe.
    */
    static SettingsFile& getInstance();

    //==============================================================================
    /** Returns the boolean stored under key, or defaultValue when the file has none. */
    [[nodiscard]] bool getBoolValue (const juce::String& key, bool defaultValue) const;

    /** Stores value under key and writes the file at once when that changed anything.
        Returns false only when a write was needed and failed.
    */
    bool setValue (const juce::String& key, const juce::var& value);

    //==============================================================================
    const juce::String folderName, fileSuffix, fileName;

private:
    // The tests' view (defined with the tests).
    friend struct SettingsFileProbe;

    /** Destroys the shared object, so the next getInstance() reads the file again. Only while no plug-in
        instance exists. At shutdown JUCE deletes the object itself (it is DeletedAtShutdown).
    */
    static void releaseInstance();

    /** The values in memory; notes every change that the file does not hold yet. */
    class Values : public juce::PropertySet
    {
    public:
        void propertyChanged() override { needsWriting = true; }

        bool needsWriting = false;
    };

    void load();
    bool save();

    juce::File file;
    Values values;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

} // namespace tovik
