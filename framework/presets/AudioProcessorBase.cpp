#include "framework/presets/AudioProcessorBase.h"

#include "framework/parameters/HostNoticeHold.h"
#include "framework/parameters/NumberReader.h"
#include "framework/parameters/ScopedThreadMark.h"
#include "framework/parameters/XmlReader.h"
#include "resources/ProductConstants.h"

#include <BinaryData.h>

namespace tovik
{

AudioProcessorBase::AudioProcessorBase()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterManager (*this),
      presetManager (parameterManager)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);

        if (fileName.endsWith (presetFileExtension))
            presetManager.factoryPresets.emplace_back (BinaryData::originalFilenames[i], BinaryData::namedResourceList[i]);
    }

    auto defaultPreset = Preset (juce::File());

    for (const auto& preset : presetManager.factoryPresets)
    {
        if (preset.name == defaultPresetName)
        {
            defaultPreset = preset;
            break;
        }
    }

    presetManager.loadPreset (defaultPreset);
    taskGuard->processor = this;
}

AudioProcessorBase::~AudioProcessorBase()
{
    stopQueuedTasks();
}

void AudioProcessorBase::stopQueuedTasks()
{
    {
        const juce::ScopedLock sl (taskGuard->lock);
        taskGuard->processor = nullptr;
    }

    presetManager.stopNotifications();
}

const juce::String AudioProcessorBase::getName() const { return JucePlugin_Name; }

bool AudioProcessorBase::acceptsMidi() const { return false; }
bool AudioProcessorBase::producesMidi() const { return false; }
bool AudioProcessorBase::isMidiEffect() const { return false; }

bool AudioProcessorBase::hasEditor() const { return true; }

bool AudioProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
namespace
{
    // A program number and the low half of the moment it was chosen, in one word.
    std::uint64_t stamp (std::uint64_t moment, int number) noexcept
    {
        return (static_cast<std::uint64_t> (static_cast<std::uint32_t> (moment)) << 32) | static_cast<std::uint32_t> (number);
    }

    int numberOf (std::uint64_t stamped) noexcept { return static_cast<std::int32_t> (static_cast<std::uint32_t> (stamped)); }

    std::uint32_t momentBitsOf (std::uint64_t stamped) noexcept { return static_cast<std::uint32_t> (stamped >> 32); }

    // Later by the moments' low halves, which stay in order across their wrap for moments made near each other.
    bool isLater (std::uint64_t a, std::uint64_t b) noexcept
    {
        return static_cast<std::int32_t> (momentBitsOf (a) - momentBitsOf (b)) > 0;
    }

    // Keeps the later of what the word holds and this, whichever thread comes first.
    void publishIfLater (std::atomic<std::uint64_t>& word, std::uint64_t stamped) noexcept
    {
        auto seen = word.load();

        while (isLater (stamped, seen) && ! word.compare_exchange_weak (seen, stamped))
        {
        }
    }

    // States written before the program number was kept bring none, and a number that names no factory preset is
    // none either: the host would be told of a program it cannot select.
    std::optional<int> readProgramNumber (const juce::XmlElement& state, int numPrograms)
    {
        const auto text = state.getStringAttribute (stateProgramAttributeId.toString());

        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
            return {};

        const auto index = static_cast<int> (NumberReader::read (text));

        if (! juce::isPositiveAndBelow (index, numPrograms))
            return {};

        return index;
    }
} // namespace

int AudioProcessorBase::getNumPrograms()
{
    return juce::jmax (1, static_cast<int> (presetManager.factoryPresets.size()));
}

int AudioProcessorBase::getCurrentProgram() { return numberOf (currentProgram.load()); }

const juce::String AudioProcessorBase::getProgramName (int index)
{
    const auto& presets = presetManager.factoryPresets;
    return juce::isPositiveAndBelow (index, static_cast<int> (presets.size())) ? presets[static_cast<size_t> (index)].name
                                                                                : juce::String();
}

void AudioProcessorBase::changeProgramName (int, const juce::String&) {}

void AudioProcessorBase::setCurrentProgram (int index)
{
    // After a project is opened, hosts send the program parameter again with the number the state brought back:
    // reloading that factory preset would throw away the restored settings.
    if (programCameFromState.load() && index == getCurrentProgram())
        return;

    programCameFromState.store (false);

    // The request carries its own number and its moment: what the host edits after it is later, and so is a
    // restore that finishes after it, which then wins over it.
    const auto request = stamp (parameterManager.editLog.makeMoment(), index);
    publishIfLater (lastRequest, request);
    publishIfLater (currentProgram, request);

    // Hosts may change programs on any thread, the audio thread among them: the load happens on the message
    // thread, unless a save comes first and runs it, and never on a processor that is going.
    juce::MessageManager::callAsync ([guard = taskGuard]
                                     {
                                         const juce::ScopedLock sl (guard->lock);

                                         if (auto* processor = guard->processor)
                                             processor->loadOwedProgram();
                                     });
}

void AudioProcessorBase::loadOwedProgram()
{
    // Called with the state lock held, on the message thread or on a saving host's thread: what the load tells
    // the host waits until the lock is released and no save is running.
    const ScopedHostNoticeHold holding;
    const auto request = lastRequest.load();

    if (request == requestDealtWith)
        return;

    requestDealtWith = request;
    const auto moment = parameterManager.editLog.widen (momentBitsOf (request));

    // A state restored after the program change was asked for wins over it.
    if (lastRestoreMoment > moment)
        return;

    if (loadProgram (numberOf (request), moment))
        programPlaying = numberOf (request);
}

bool AudioProcessorBase::loadProgram (int index, std::uint64_t editsSince)
{
    auto presets = presetManager.getPresets (Preset::Source::factory);

    if (! juce::isPositiveAndBelow (index, static_cast<int> (presets.size())))
        return false;

    auto preset = presets[static_cast<size_t> (index)];

    if (! preset.load())
        return false;

    // The load runs later than the host asked for it: what the host edited after asking keeps its value, as if
    // the load had run at once. Those parameters leave the preset (a load keeps what a preset does not name)...
    auto& log = parameterManager.editLog;
    preset.state = preset.state.createCopy();
    auto entries = preset.state.getChildWithName (parametersElementId);

    for (int i = entries.getNumChildren(); --i >= 0;)
        if (auto* parameter = parameterManager.valueTreeState.getParameter (entries.getChild (i).getProperty (paramIdAttributeId).toString()))
            if (log.wasEditedSince (*parameter, editsSince))
                entries.removeChild (i, nullptr);

    if (! presetManager.loadPreset (preset))
        return false;

    // ...and an edit that arrived while the preset was being applied is made again over it.
    const ParameterEditLog::ScopedApplication applying (log);
    log.reapplyEditsSince (editsSince);
    return true;
}

void AudioProcessorBase::finishRestore (std::optional<int> restoredProgram)
{
    // Called last in a restore, with the state lock held: the restore is later than every program change asked
    // for so far, and its program number, or else the number of what played before it, is the current one.
    const auto moment = parameterManager.editLog.makeMoment();
    lastRestoreMoment = moment;

    if (restoredProgram.has_value())
    {
        programPlaying = *restoredProgram;
        programCameFromState.store (true);
    }

    publishIfLater (currentProgram, stamp (moment, programPlaying));
}

//==============================================================================
juce::ValueTree AudioProcessorBase::createCurrentPresetTree()
{
    auto tree = parameterManager.createPresetState();
    const auto current = presetManager.getCurrentPreset();
    tree.setProperty (presetNameAttributeId, current.name, nullptr);
    tree.setProperty (presetSourceAttributeId, getSourceKey (current.source), nullptr);
    return tree;
}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (stateLock);

    // A program change the host asked for before saving is part of what it saves. Its load runs here, on the
    // saving thread, and tells the host only once the save is over; the save neither waits for another thread nor
    // calls into the host. A change asked for while the save runs is the next save's.
    loadOwedProgram();

    juce::XmlElement root (stateElementId);
    root.setAttribute (stateProgramAttributeId, programPlaying);

    if (auto preset = createCurrentPresetTree().createXml())
        root.addChildElement (preset.release());

    juce::ValueTree settings (settingsElementId);

    if (parameterManager.onSettingsSaving != nullptr)
        parameterManager.onSettingsSaving (settings);

    for (auto* parameter : parameterManager.statePrivateParameters)
    {
        juce::ValueTree setting (settingElementId);
        setting.setProperty (settingIdAttributeId, parameter->identifier, nullptr);
        setting.setProperty (settingValueAttributeId, parameter->getValue(), nullptr);
        settings.appendChild (setting, nullptr);
    }

    if (auto element = settings.createXml())
        root.addChildElement (element.release());

    XmlReader::makeWritable (root);
    copyXmlToBinary (root, destData);
}

void AudioProcessorBase::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (stateLock);
    loadOwedProgram();

    if (auto preset = createCurrentPresetTree().createXml())
    {
        XmlReader::makeWritable (*preset);
        copyXmlToBinary (*preset, destData);
    }
}

void AudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = XmlReader::parseBinary (data, sizeInBytes);

    if (element == nullptr || ! element->hasTagName (stateElementId.toString()))
        return;

    auto preset = Preset (juce::File());

    if (auto* presetElement = element->getChildByName (presetElementId.toString()))
        preset = Preset (*presetElement, {});

    juce::ValueTree settings;

    if (auto* settingsElement = element->getChildByName (settingsElementId.toString()))
        settings = XmlReader::toTree (*settingsElement);

    const juce::ScopedLock sl (stateLock);
    const ScopedHostNoticeHold holding;
    const ScopedThreadMark restoring (restoringThread);

    if (preset.isLoaded())
        presetManager.loadPreset (preset);

    if (settings.isValid())
    {
        if (parameterManager.onSettingsLoading != nullptr)
            parameterManager.onSettingsLoading (settings);

        for (auto* parameter : parameterManager.statePrivateParameters)
        {
            const auto setting = settings.getChildWithProperty (settingIdAttributeId, parameter->identifier);
            const auto value = setting.getProperty (settingValueAttributeId);

            if (! value.isVoid())
                parameter->setValue (value);
        }
    }

    finishRestore (readProgramNumber (*element, static_cast<int> (presetManager.factoryPresets.size())));
}

void AudioProcessorBase::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    const auto element = XmlReader::parseBinary (data, sizeInBytes);

    if (element == nullptr || ! element->hasTagName (presetElementId.toString()))
        return;

    auto preset = Preset (*element, {});

    const juce::ScopedLock sl (stateLock);
    const ScopedHostNoticeHold holding;

    if (preset.isLoaded())
        presetManager.loadPreset (preset);

    finishRestore ({});
}

} // namespace tovik
