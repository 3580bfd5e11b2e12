#include "framework/presets/PresetManager.h"

#include "framework/parameters/HostNoticeHold.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/XmlReader.h"
#include "resources/ProductConstants.h"

namespace tovik
{

void callOnMessageThread (std::function<void()> f)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        f();
    else
        juce::MessageManager::callAsync (std::move (f));
}

PresetManager::PresetManager (ParameterManager& manager)
    : parameterManager (manager)
{
}

PresetManager::~PresetManager()
{
    stopNotifications();
}

void PresetManager::stopNotifications()
{
    notificationGuard->stop();
}

void PresetManager::notify (std::function<void (Listener&)> call)
{
    callOnMessageThread ([guard = notificationGuard, call = std::move (call)]
                         {
                             // A task that outlives its manager, or runs while it is going, does nothing.
                             guard->withOwner ([&] (PresetManager& manager)
                                               { manager.listeners.call ([&] (Listener& l) { call (l); }); });
                         });
}

bool PresetManager::loadPreset (Preset& preset)
{
    if (! preset.load())
        return false;

    // A preset without parameters would leave the parameter state without its
    // tree: refuse it before anything changes.
    if (! preset.state.getChildWithName (parametersElementId).isValid())
        return false;

    // The host hears of the new values from the message loop, after the lock is let go.
    const ScopedHostNoticeHold holding;
    const juce::ScopedLock sl (lock);

    notify ([copy = preset] (Listener& l) { l.presetAboutToLoad (copy); });

    // The name and the values change together under the lock, which a host save holds while it reads both.
    currentPreset = preset;
    parameterManager.applyPresetState (preset.state);

    notify ([this] (Listener& l)
            {
                const auto current = getCurrentPreset();
                l.presetLoaded (current);
            });
    notify ([this] (Listener& l)
            {
                const auto current = getCurrentPreset();
                l.currentPresetChanged (current);
            });
    return true;
}

juce::ValueTree PresetManager::createCurrentPresetState()
{
    const juce::ScopedLock sl (lock);
    return withIdentity (parameterManager.createPresetState(), currentPreset);
}

juce::ValueTree PresetManager::withIdentity (juce::ValueTree tree, const Preset& preset)
{
    tree.setProperty (presetNameAttributeId, preset.name, nullptr);
    tree.setProperty (presetSourceAttributeId, getSourceKey (preset.source), nullptr);
    return tree;
}

Preset PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock sl (lock);
    return currentPreset;
}

juce::File PresetManager::getUserPresetsFolder()
{
    auto folder = getDataFolder().getChildFile (presetsFolderName);

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

std::vector<Preset> PresetManager::getPresets (Preset::Source source) const
{
    if (source == Preset::Source::factory)
        return factoryPresets;

    const auto folder = getUserPresetsFolder();

    if (! folder.isDirectory())
        return {};

    // Links are followed, so that a folder of presets linked in from elsewhere
    // shows up, but never round a cycle. Only regular files are presets: a FIFO
    // or device with the extension would block the load for ever.
    juce::Array<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*" + presetFileExtension,
                                                            juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
    {
        const auto& file = entry.getFile();

        if (XmlReader::isRegularFile (file))
            files.add (file);
    }

    struct NaturalOrderIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    } comparator;

    files.sort (comparator, true);

    std::vector<Preset> presets;
    presets.reserve (static_cast<size_t> (files.size()));

    for (const auto& file : files)
        presets.emplace_back (file);

    return presets;
}

void PresetManager::loadAdjacentPreset (int step)
{
    const auto current = getCurrentPreset();
    auto source = current.source;
    auto list = getPresets (source);

    int position = -1;

    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].isSamePresetAs (current))
        {
            position = static_cast<int> (i);
            break;
        }
    }

    auto i = position + step;

    if (i < 0)
        i = static_cast<int> (list.size()) - 1;

    if (i < 0 || i >= static_cast<int> (list.size()))
    {
        const auto other = source == Preset::Source::factory ? Preset::Source::user : Preset::Source::factory;
        list = getPresets (other);

        if (list.empty())
            list = getPresets (source);

        i = step <= 0 ? static_cast<int> (list.size()) - 1 : 0;
    }

    if (i >= 0 && i < static_cast<int> (list.size()))
    {
        auto preset = list[static_cast<size_t> (i)];
        loadPreset (preset);
    }
}

juce::Result PresetManager::checkPresetName (const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("A preset needs a name.");

    if (name.startsWithChar ('.'))
        return juce::Result::fail ("A preset name cannot start with a dot.");

    // "." and ".." name folders, not files; "Hall... Long" is a fine name.
    if (name == "." || name == "..")
        return juce::Result::fail ("A preset cannot be called \".\" or \"..\".");

    if (name.containsAnyOf (illegalFileNameCharacters))
        return juce::Result::fail ("A preset name cannot contain any of these characters: " + illegalFileNameCharacters);

    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return juce::Result::fail ("A preset name cannot contain control characters.");

    if (name.length() > 200)
        return juce::Result::fail ("A preset name can have at most 200 characters.");

    return juce::Result::ok();
}

bool PresetManager::savePreset (const juce::String& name)
{
    if (checkPresetName (name).failed())
        return false;

    const auto folder = getUserPresetsFolder();
    const auto file = folder.getChildFile (name + presetFileExtension);

    // Belt and braces: whatever the name, the file lies directly in the folder.
    // A link of that name would lead the write elsewhere: presets are only
    // ever written inside the folder.
    if (file.getParentDirectory() != folder || ! folder.isDirectory() || file.isSymbolicLink())
        return false;

    Preset saved (file);
    saved.name = name;
    auto tree = withIdentity (parameterManager.createPresetState(), saved);

    const auto element = tree.createXml();

    if (element == nullptr)
        return false;

    XmlReader::makeWritable (*element);

    if (! element->writeTo (file))
        return false;

    {
        const juce::ScopedLock sl (lock);
        saved.state = tree;
        currentPreset = saved;
    }

    notify ([this] (Listener& l)
            {
                const auto current = getCurrentPreset();
                l.currentPresetChanged (current);
            });
    return true;
}

void PresetManager::addListener (Listener* listener) { listeners.add (listener); }

void PresetManager::removeListener (Listener* listener) { listeners.remove (listener); }

} // namespace tovik
