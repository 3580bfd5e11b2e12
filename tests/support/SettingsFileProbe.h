#pragma once

#include "framework/parameters/SettingsFile.h"

namespace tovik
{
/** What the tests reach of the settings file beyond its public interface (it names this struct its friend). */
struct SettingsFileProbe
{
    /** Destroys the shared object, so the next SettingsFile::getInstance() reads the file again. Only while no
        plug-in instance exists. */
    static void releaseInstance() { SettingsFile::releaseInstance(); }

    /** True when the object holds a value for key. */
    static bool containsKey (const SettingsFile& s, const juce::String& key) { return s.values.containsKey (key); }

    /** The file, or juce::File() when the object has none. */
    static juce::File file (const SettingsFile& s) { return s.file; }
};
} // namespace tovik
