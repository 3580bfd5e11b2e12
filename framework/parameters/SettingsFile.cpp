#include "framework/parameters/SettingsFile.h"

#include "framework/presets/DataFolder.h"
#include "resources/SharedConstants.h"

namespace tovik
{

namespace
{
    juce::PropertiesFile::Options makeOptions()
    {
        juce::PropertiesFile::Options options;
        // Every change is saved by the writer itself, at once. A negative delay keeps JUCE from also starting its
        // save timer, which would otherwise be started from whatever thread wrote the value (a host thread during
        // a state restore) and could still be pending when the plug-in is unloaded.
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.processLock = nullptr;
        return options;
    }
} // namespace

SettingsFile::SettingsFile (const juce::File& folder, const juce::String& name, const juce::String& suffix)
    : folderName (folder.getFileName()), fileSuffix (suffix), fileName (name)
{
    // Opened here rather than on first read, so that the properties never change once the object is shared:
    // instances made on two threads at once would otherwise both open it.
    if (folderName.isEmpty() || fileSuffix.isEmpty() || fileName.isEmpty())
        return;

    properties = std::make_unique<juce::PropertiesFile> (folder.getChildFile (fileName + fileSuffix), makeOptions());
}

SettingsFile::~SettingsFile()
{
    const juce::ScopedLock lock (settingsFileLock);

    if (settingsFileInstance.load() == this)
        settingsFileInstance.store (nullptr);
}

SettingsFile& SettingsFile::getInstance()
{
    if (auto* instance = settingsFileInstance.load())
        return *instance;

    const juce::ScopedLock lock (settingsFileLock);

    if (settingsFileInstance.load() == nullptr)
        settingsFileInstance.store (new SettingsFile (getDataFolder().getChildFile (settingsFolderName),
                                                      settingsFileName,
                                                      settingsFileSuffix));

    return *settingsFileInstance.load();
}

void SettingsFile::releaseInstance()
{
    const juce::ScopedLock lock (settingsFileLock);
    delete settingsFileInstance.load(); // the destructor clears the pointer
}

bool SettingsFile::getBoolValue (const juce::String& key, bool defaultValue) const
{
    if (properties == nullptr || ! properties->containsKey (key))
        return defaultValue;

    // JUCE would read any text that is not a number, an empty one included, as false: a damaged entry must give
    // the default instead, like a missing one.
    const auto text = properties->getValue (key).trim();

    if (text.containsOnly ("-+0123456789") && text.containsAnyOf ("0123456789"))
        return text.getIntValue() != 0;

    if (text.equalsIgnoreCase ("true"))
        return true;

    if (text.equalsIgnoreCase ("false"))
        return false;

    return defaultValue;
}

bool SettingsFile::containsKey (const juce::String& key) const
{
    return properties != nullptr && properties->containsKey (key);
}

bool SettingsFile::setValue (const juce::String& key, const juce::var& value)
{
    if (properties == nullptr)
        return true;

    // Both under the set's lock, so a concurrent writer cannot slip in between the change and the save.
    const juce::ScopedLock lock (properties->getLock());
    properties->setValue (key, value);
    return properties->saveIfNeeded();
}

juce::File SettingsFile::getFile() const
{
    return properties != nullptr ? properties->getFile() : juce::File();
}

} // namespace tovik
