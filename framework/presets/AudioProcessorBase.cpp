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

    {
        // Held only by code that neither waits for another thread nor calls the host: a save, a restore, a program
        // load, the start and end of a host's call into the controller.
        const juce::ScopedLock sl (stateLock);
        lastRequest = { parameterManager.editLog.makeMoment(), index };
        currentProgram.store (index);
    }

    // The load runs on the message thread, never on a processor that is going; the host hears of its values from
    // the controller at once when it asked through the controller, otherwise from the message loop after the load.
    juce::MessageManager::callAsync ([guard = taskGuard]
                                     {
                                         const ScopedHostNoticeHold holding;
                                         const juce::ScopedLock sl (guard->lock);

                                         if (auto* processor = guard->processor)
                                             processor->loadOwedProgram();
                                     });
}

std::optional<AudioProcessorBase::ProgramRequest> AudioProcessorBase::findOwedRequest() const
{
    // Not yet loaded, nor overruled by a restore that finished after it was asked for.
    if (lastRequest.moment <= requestDealtWith || lastRequest.moment <= lastRestoreMoment)
        return {};

    if (! juce::isPositiveAndBelow (lastRequest.number, static_cast<int> (presetManager.factoryPresets.size())))
        return {};

    return lastRequest;
}

KeptPositions AudioProcessorBase::editedSince (std::uint64_t moment) const
{
    // What the host edited after asking for a program keeps its value, as if the load had run at once.
    return [&log = parameterManager.editLog, moment] (const juce::AudioProcessorParameter& parameter)
    {
        return log.editedPositionSince (parameter, moment);
    };
}

void AudioProcessorBase::loadOwedProgram()
{
    const auto request = findOwedRequest();
    requestDealtWith = lastRequest.moment;

    if (! request.has_value())
        return;

    // A call of the host's into the controller is under way and tells the host what plays at its end, after this
    // load: telling it from here as well would be a call from the plug-in's own loop.
    loadLeftToTheHostsCall = loadLeftToTheHostsCall || hostCallsUnderWay > 0;
    const ScopedHostNoticeHold holding (hostCallsUnderWay > 0 ? HostNotice::leftToTheHostsCall : HostNotice::heldBack);
    auto preset = presetManager.factoryPresets[static_cast<size_t> (request->number)];

    if (presetManager.loadPreset (preset, editedSince (request->moment)))
        programPlaying = request->number;
}

void AudioProcessorBase::hostCallBegins()
{
    const juce::ScopedLock sl (stateLock);
    ++hostCallsUnderWay;
}

bool AudioProcessorBase::hostCallEnds (const std::function<void (int, float)>& show)
{
    const juce::ScopedLock sl (stateLock);
    --hostCallsUnderWay;

    const auto owed = prepareOwedProgram();

    if (! std::exchange (loadLeftToTheHostsCall, false) && ! owed.has_value())
        return false;

    if (owed.has_value())
    {
        const auto positions = parameterManager.positionsAfterApplying (owed->first);

        for (size_t i = 0; i < positions.size(); ++i)
            show (static_cast<int> (i), positions[i]);
    }
    else
    {
        for (auto* parameter : getParameters())
            show (parameter->getParameterIndex(), parameter->getValue());
    }

    return true;
}

void AudioProcessorBase::finishRestore (std::optional<int> restoredProgram)
{
    // Called last in a restore, with the state lock held: the restore is later than every program change asked
    // for so far, and its program number, or else the number of what played before it, is the current one.
    lastRestoreMoment = parameterManager.editLog.makeMoment();

    if (restoredProgram.has_value())
    {
        programPlaying = *restoredProgram;
        programCameFromState.store (true);
    }

    currentProgram.store (programPlaying);
}

//==============================================================================
std::pair<juce::ValueTree, int> AudioProcessorBase::createStateThatPlays()
{
    // A program change the host asked for before saving is part of what it saves, whether or not the message
    // thread has loaded it yet: the tree is the one that load applies, made by the same function.
    if (auto owed = prepareOwedProgram())
    {
        auto& [tree, preset] = *owed;

        if (parameterManager.onPresetParametersSaving != nullptr)
            parameterManager.onPresetParametersSaving (tree);

        return { PresetManager::withIdentity (tree, preset), lastRequest.number };
    }

    return { presetManager.createCurrentPresetState(), programPlaying };
}

std::optional<std::pair<juce::ValueTree, Preset>> AudioProcessorBase::prepareOwedProgram()
{
    const auto request = findOwedRequest();

    if (! request.has_value())
        return {};

    auto preset = presetManager.factoryPresets[static_cast<size_t> (request->number)];

    if (! preset.load() || ! preset.state.getChildWithName (parametersElementId).isValid())
        return {};

    const juce::ScopedLock sl (presetManager.getLock());
    return std::pair { parameterManager.prepareIncomingPreset (preset.state, editedSince (request->moment)), preset };
}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    // Reads only: it sets no parameter, calls nothing in the host and waits for no other thread.
    const juce::ScopedLock sl (stateLock);
    const auto [preset, program] = createStateThatPlays();

    juce::XmlElement root (stateElementId);
    root.setAttribute (stateProgramAttributeId, program);

    if (auto element = preset.createXml())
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

    if (auto preset = createStateThatPlays().first.createXml())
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
