/*
 * Builds preset values from an embedded resource, a user file or an already parsed element, and
 * fills their state tree only when it is needed. load() tries the state first, then the user file,
 * then the embedded resource, and sends the parsed text through loadFromXml. loadFromXml checks
 * the root tag, can take the name and source from the element's attributes, and keeps the element
 * as a tree. getSourceKey maps a source to the key text written into presets.
 */
#include "framework/presets/Preset.h"

#include "framework/parameters/XmlReader.h"
#include "resources/ProductConstants.h"

#include <BinaryData.h>

#include <cstring>

namespace tovik
{
namespace
{
// Resource names, file names and the factory presets' texts are plain ASCII; each byte stands for one character.
juce::String bytesToText (const char* data, int size)
{
    juce::String text;

    // A null pointer gives empty text.
    if (data == nullptr)
        return text;

    text.preallocateBytes (static_cast<size_t> (size) + 1);

    // Copying stops at size or at the first zero byte, whichever comes first. Each byte goes
    // through unsigned char, so bytes from 0x80 up become code points 128 to 255 rather than
    // negative values.
    for (int i = 0; i < size && data[i] != 0; ++i)
        text += static_cast<juce::juce_wchar> (static_cast<unsigned char> (data[i]));

    return text;
}
} // namespace

Preset::Preset (const char* resourceFileName, const char* resource)
    : version (presetVersion), source (Source::factory), resourceName (resource)
{
    const auto fileName = bytesToText (resourceFileName, resourceFileName != nullptr ? static_cast<int> (std::strlen (resourceFileName)) : 0);
    // The last match is cut off, whatever its case, so "Warm Pad" plus the extension gives "Warm
    // Pad". A name without the extension is kept whole.
    const auto extensionStart = fileName.lastIndexOfIgnoreCase (presetFileExtension);
    name = extensionStart >= 0 ? fileName.substring (0, extensionStart) : fileName;
}

Preset::Preset (const juce::File& presetFile)
    : name (presetFile.getFileNameWithoutExtension()), version (presetVersion), source (Source::user), file (presetFile)
{
}

Preset::Preset (const juce::XmlElement& element, const juce::String& presetName)
    : name (presetName), version (presetVersion), source (Source::factory)
{
    loadFromXml (&element);
}

bool Preset::load()
{
    // A preset that already has a state is never read again, so repeated loads cost nothing.
    if (state.isValid())
        return true;

    if (resourceName == nullptr)
    {
        // The empty user preset has neither a resource nor a file, and it cannot be loaded.
        if (file == juce::File())
            return false;

        const auto element = XmlReader::parse (file);
        return loadFromXml (element.get());
    }

    int size = 0;
    // An unknown resource name leaves data null, which becomes empty text.
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    const auto element = XmlReader::parse (bytesToText (data, size));
    return loadFromXml (element.get());
}

bool Preset::loadFromXml (const juce::XmlElement* element)
{
    if (element == nullptr || ! element->hasTagName (presetElementId.toString()))
        return false;

    // A name given to a constructor wins. The attribute is used only when the name is empty.
    if (name.isEmpty())
        name = element->getStringAttribute (presetNameAttributeId.toString());

    const auto sourceText = element->getStringAttribute (presetSourceAttributeId.toString());

    // A missing or unknown source key keeps the source the constructor set.
    if (sourceText == getSourceKey (Source::factory))
        source = Source::factory;
    else if (sourceText == getSourceKey (Source::user))
        source = Source::user;

    state = XmlReader::toTree (*element);
    return state.isValid();
}

const juce::String& getSourceKey (Preset::Source source)
{
    // Every source other than factory maps to the second key.
    return presetSourceKeys[source == Preset::Source::factory ? 0 : 1];
}

} // namespace tovik
