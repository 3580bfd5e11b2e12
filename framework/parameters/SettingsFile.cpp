#include "framework/parameters/SettingsFile.h"

#include "framework/presets/DataFolder.h"
#include "framework/parameters/NumberReader.h"
#include "framework/parameters/XmlReader.h"
#include "resources/SharedConstants.h"

namespace tovik
{

namespace
{
    // The names of JUCE's XML properties format, which the file keeps.
    const juce::String propertiesTag { "PROPERTIES" }, valueTag { "VALUE" }, nameAttribute { "name" }, valueAttribute { "val" };
} // namespace

SettingsFile::SettingsFile (const juce::File& folder, const juce::String& name, const juce::String& suffix)
    : folderName (folder.getFileName()), fileSuffix (suffix), fileName (name)
{
    // Read here rather than on first use, so that it is read once, before the object is shared: instances made on
    // two threads at once would otherwise both read it.
    if (folderName.isEmpty() || fileSuffix.isEmpty() || fileName.isEmpty())
        return;

    file = folder.getChildFile (fileName + fileSuffix);
    load();
}

void SettingsFile::load()
{
    const auto xml = XmlReader::parse (file);

    if (xml == nullptr || ! xml->hasTagName (propertiesTag))
        return;

    // As JUCE reads its properties files: a value written as a child element is kept as that element's text.
    for (auto* entry : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto key = entry->getStringAttribute (nameAttribute);

        if (key.isEmpty())
            continue;

        auto* child = entry->getFirstChildElement();
        values.getAllProperties().set (key, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                             : entry->getStringAttribute (valueAttribute));
    }
}

bool SettingsFile::save()
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (propertiesTag);
    const auto& all = values.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, all.getAllKeys()[i]);
        entry->setAttribute (valueAttribute, all.getAllValues()[i]);
    }

    XmlReader::makeWritable (document);

    if (! document.writeTo (file, {}))
        return false;

    values.needsWriting = false;
    return true;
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
    if (! values.containsKey (key))
        return defaultValue;

    // JUCE would read any text that is not a number, an empty one included, as false: a damaged entry must give
    // the default instead, like a missing one.
    const auto text = values.getValue (key).trim();

    if (text.containsOnly ("-+0123456789") && text.containsAnyOf ("0123456789"))
        return NumberReader::read (text) != 0.0;

    if (text.equalsIgnoreCase ("true"))
        return true;

    if (text.equalsIgnoreCase ("false"))
        return false;

    return defaultValue;
}

bool SettingsFile::setValue (const juce::String& key, const juce::var& value)
{
    if (file == juce::File())
        return true;

    // Both under the set's lock, so a concurrent writer cannot slip in between the change and the save. A failed
    // write leaves the change marked, so the next call tries again.
    const juce::ScopedLock lock (values.getLock());
    values.setValue (key, value);
    return ! values.needsWriting || save();
}

} // namespace tovik
