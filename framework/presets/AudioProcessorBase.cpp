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
    taskGuard->start (*this);
}

AudioProcessorBase::~AudioProcessorBase()
{
    stopQueuedTasks();
}

void AudioProcessorBase::stopQueuedTasks()
{
    taskGuard->stop();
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

int AudioProcessorBase::getCurrentProgram() { return currentProgram.load(); }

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

    // The audio thread reads no preset and takes no lock of ours: the message thread loads it.
    if (processingThread.load() == juce::Thread::getCurrentThreadId())
    {
        currentProgram.store (index);
        juce::MessageManager::callAsync ([guard = taskGuard, index, request = ++programRequests]
                                         {
                                             const ScopedHostNoticeHold holding;
                                             guard->withOwner ([&] (AudioProcessorBase& processor)
                                                               { processor.loadProgram (index, request); });
                                         });
        return;
    }

    // The host hears of the values from the message loop, once its own call has returned and the lock is let go.
    const ScopedHostNoticeHold holding;
    const juce::ScopedLock sl (stateLock);
    currentProgram.store (index);
    const auto request = ++programRequests;

    // Asked for from inside a restore, on its thread: the restore, which ends later, wins.
    if (! isRestoringHostState())
        loadProgram (index, request);
}

void AudioProcessorBase::loadProgram (int index, std::uint64_t request)
{
    if (request != programRequests.load() || request <= requestsBeforeLastRestore)
        return;

    if (! juce::isPositiveAndBelow (index, static_cast<int> (presetManager.factoryPresets.size())))
        return;

    auto preset = presetManager.factoryPresets[static_cast<size_t> (index)];

    if (presetManager.loadPreset (preset))
        programPlaying = index;
}

void AudioProcessorBase::finishRestore (std::optional<int> restoredProgram)
{
    // Called last in a restore, with the state lock held: the restore is later than every program change asked
    // for so far, and its program number, or else the number of what played before it, is the current one.
    requestsBeforeLastRestore = programRequests.load();

    if (restoredProgram.has_value())
    {
        programPlaying = *restoredProgram;
        programCameFromState.store (true);
    }

    currentProgram.store (programPlaying);
}

//==============================================================================
void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    // It sets no parameter and calls nothing in the host.
    const juce::ScopedLock sl (stateLock);

    juce::XmlElement root (stateElementId);
    root.setAttribute (stateProgramAttributeId, programPlaying);

    if (auto element = presetManager.createCurrentPresetState().createXml())
        root.addChildElement (element.release());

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

    if (auto preset = presetManager.createCurrentPresetState().createXml())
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

    const ScopedHostNoticeHold holding;
    const juce::ScopedLock sl (stateLock);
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

    const ScopedHostNoticeHold holding;
    const juce::ScopedLock sl (stateLock);

    if (preset.isLoaded())
        presetManager.loadPreset (preset);

    finishRestore ({});
}

} // namespace tovik
