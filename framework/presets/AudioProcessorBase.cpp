#include "framework/presets/AudioProcessorBase.h"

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

    // Program-change tasks posted from host threads copy this; make its master here.
    [[maybe_unused]] const juce::WeakReference<AudioProcessorBase> self (this);
}

AudioProcessorBase::~AudioProcessorBase()
{
    masterReference.clear();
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
    if (programCameFromState.load() && index == currentProgram.load())
        return;

    programCameFromState.store (false);
    currentProgram.store (index);

    restoresAtLastRequest.store (restoreCount.load());
    editsAtLastRequest.store (parameterManager.editLog.now());
    ++programRequests;

    // Hosts may change programs on any thread, the audio thread among them: the load happens on the message
    // thread, never on a processor that is gone by then, unless a save comes first and runs it.
    juce::MessageManager::callAsync ([self = juce::WeakReference<AudioProcessorBase> (this)]
                                     {
                                         if (auto* processor = self.get())
                                             processor->loadOwedProgram();
                                     });
}

void AudioProcessorBase::loadOwedProgram()
{
    const juce::ScopedLock sl (stateLock);
    const auto requests = programRequests.load();

    if (requests == programRequestsLoaded.load())
        return;

    programRequestsLoaded.store (requests);
    loadProgram (restoresAtLastRequest.load(), editsAtLastRequest.load());
}

void AudioProcessorBase::loadOwedProgramBeforeSaving()
{
    if (programRequests.load() == programRequestsLoaded.load())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        loadOwedProgram();
        return;
    }

    // Elsewhere the load is run on the message thread all the same and waited for, since a load's parameter changes
    // made on another thread would reach the host's controller only with the next audio block, and the host would
    // go on showing the values from before it. The wait is short: a message thread that is itself waiting for this
    // save leaves the load to run after it, as it did before.
    auto done = std::make_shared<juce::WaitableEvent>();
    juce::MessageManager::callAsync ([self = juce::WeakReference<AudioProcessorBase> (this), done]
                                     {
                                         if (auto* processor = self.get())
                                             processor->loadOwedProgram();

                                         done->signal();
                                     });
    done->wait (200);
}

void AudioProcessorBase::loadProgram (std::uint64_t restoresWhenAsked, std::uint64_t editsWhenAsked)
{
    // Under the state lock, so that a restore either finishes before this load or sees it finished.
    const juce::ScopedLock sl (stateLock);

    // A state restored after the program change was asked for wins over it.
    if (restoreCount.load() != restoresWhenAsked)
        return;

    const auto index = currentProgram.load();
    auto presets = presetManager.getPresets (Preset::Source::factory);

    if (! juce::isPositiveAndBelow (index, static_cast<int> (presets.size())))
        return;

    auto preset = presets[static_cast<size_t> (index)];

    if (! preset.load())
        return;

    // The load runs later than the host asked for it: what the host edited after asking keeps its value, as if
    // the load had run at once. Those parameters leave the preset (a load keeps what a preset does not name)...
    auto& log = parameterManager.editLog;
    preset.state = preset.state.createCopy();
    auto entries = preset.state.getChildWithName (parametersElementId);

    for (int i = entries.getNumChildren(); --i >= 0;)
        if (auto* parameter = parameterManager.valueTreeState.getParameter (entries.getChild (i).getProperty (paramIdAttributeId).toString()))
            if (log.wasEditedSince (*parameter, editsWhenAsked))
                entries.removeChild (i, nullptr);

    presetManager.loadPreset (preset);

    // ...and an edit that arrived while the preset was being applied is made again over it.
    const ParameterEditLog::ScopedApplication applying (log);
    log.reapplyEditsSince (editsWhenAsked);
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
    // A program change the host asked for before saving is part of what it saves.
    loadOwedProgramBeforeSaving();
    const juce::ScopedLock sl (stateLock);

    juce::XmlElement root (stateElementId);
    root.setAttribute (stateProgramAttributeId, currentProgram.load());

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
    loadOwedProgramBeforeSaving();
    const juce::ScopedLock sl (stateLock);

    if (auto preset = createCurrentPresetTree().createXml())
    {
        XmlReader::makeWritable (*preset);
        copyXmlToBinary (*preset, destData);
    }
}

void AudioProcessorBase::restoreProgram (const juce::XmlElement& state)
{
    // States written before the program number was kept leave it as it is, and so does a number that names no
    // factory preset: the host would be told of a program it cannot select.
    const auto text = state.getStringAttribute (stateProgramAttributeId.toString());

    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return;

    const auto index = static_cast<int> (NumberReader::read (text));

    if (! juce::isPositiveAndBelow (index, static_cast<int> (presetManager.factoryPresets.size())))
        return;

    currentProgram.store (index);
    programCameFromState.store (true);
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
    const ScopedThreadMark restoring (restoringThread);
    ++restoreCount;

    if (preset.isLoaded())
        presetManager.loadPreset (preset);

    restoreProgram (*element);

    if (! settings.isValid())
        return;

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

void AudioProcessorBase::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    const auto element = XmlReader::parseBinary (data, sizeInBytes);

    if (element == nullptr || ! element->hasTagName (presetElementId.toString()))
        return;

    auto preset = Preset (*element, {});

    const juce::ScopedLock sl (stateLock);
    ++restoreCount;

    if (preset.isLoaded())
        presetManager.loadPreset (preset);
}

} // namespace tovik
