#pragma once

#include "framework/parameters/BoolPrivateParameter.h"
#include "framework/parameters/InvisiblePrivateParameter.h"
#include "framework/parameters/ParameterEditLog.h"
#include "framework/parameters/ParameterSetBase.h"
#include "framework/parameters/PrivateParameterBase.h"

#include "framework/ui/OnOffTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik
{

/** The button class of the on/off private parameters. */
using PrivateToggleButton = OnOffTextButton;

//==============================================================================
/** An object whose state travels inside presets, as a child of the preset tree with the object's identifier. */
class PresetStateObject
{
public:
    virtual ~PresetStateObject() = default;

    /** Returns the type of the preset tree's child that holds this object's state. */
    [[nodiscard]] virtual juce::Identifier getStateIdentifier() const = 0;

    /** Restores the object from its child of a preset tree. */
    virtual void restoreState (const juce::ValueTree& state) = 0;
};

//==============================================================================
/** Everything of one plug-in instance that concerns parameters: the product's parameter set, the private
    parameters, the JUCE parameter state that the host, presets and widgets work through, the preset tree last
    applied, and five hooks through which the product adjusts preset and settings trees.

    Built and destroyed with the processor. The hooks are empty until the product sets them; every caller skips an
    empty hook. Hooks run on the thread of the operation that calls them (message thread for preset loads from the
    user interface, a host thread for state restores), inside whatever locks that operation holds (a user preset save
    holds none).
*/
class ParameterManager
{
public:
    /** Builds the parameter set, then the JUCE parameters and the parameter state over the processor. */
    explicit ParameterManager (juce::AudioProcessor& processor);

    //==============================================================================
    /** What applying this preset tree would put into the parameter state, changing nothing: a copy of the tree
        after the loading hooks, its "Parameters" child with one unambiguous, finite entry per parameter it names
        and the current value of every parameter it does not name. A load applies this with each value replaced by
        the one its parameter plays for it.
    */
    [[nodiscard]] juce::ValueTree prepareIncomingPreset (const juce::ValueTree& presetTree);

    /** Applies a preset tree as prepareIncomingPreset makes it: the "Parameters" child replaces the parameter
        state and the rest is kept. A preset without parameters leaves the parameter values as they are. An edit
        that arrives from another thread while it runs is later than the preset and stays.
    */
    void applyPresetState (const juce::ValueTree& presetTree);

    /** Lets every registered state object restore itself from its child of the kept preset tree, when it has one. */
    void restoreComponentStates();

    /** Returns a new preset tree of the current parameter values (after the saving hook has adjusted it). */
    [[nodiscard]] juce::ValueTree createPresetState();

    //==============================================================================
    /** Called with the incoming "Parameters" tree (editable; invalid when the preset has none) and the current one. */
    std::function<void (juce::ValueTree& incomingParameters, const juce::ValueTree& currentParameters)> onPresetParametersLoading;

    /** Called with a newly made preset tree before it is stored. */
    std::function<void (juce::ValueTree& presetTree)> onPresetParametersSaving;

    /** Called first with the whole incoming preset tree (editable). */
    std::function<void (juce::ValueTree& presetTree)> onPresetStateLoading;

    /** Called with the settings element while the plug-in state is written. */
    std::function<void (juce::ValueTree& settings)> onSettingsSaving;

    /** Called with the settings element before the private parameters are read back. */
    std::function<void (juce::ValueTree& settings)> onSettingsLoading;

    //==============================================================================
    /** The product's automatable parameters, as the product made them (createProductParameterSet()). */
    const std::unique_ptr<ParameterSetBase> productParameterSet;

    /** The product's own view of its parameter set: Set is the class it derived from ParameterSetBase. */
    template <typename Set>
    [[nodiscard]] Set& getParameterSet() const noexcept
    {
        return static_cast<Set&> (*productParameterSet);
    }

    /** Further private parameters that get widgets; none in this product. */
    std::vector<PrivateParameterBase*> privateParameters;

    /** The editor's last window size in pixels; 0 means none. Kept in the plug-in state, not in the settings
        file. Any whole number is kept as it comes: the editor alone knows which sizes it can open at (they depend on
        its tooltip bar, and a host may force a size outside its limits), and it refuses the others.
    */
    InvisiblePrivateParameter<int> width { "width", "Width", 0, false };
    InvisiblePrivateParameter<int> height { "height", "Height", 0, false };

    /** On selects the dark colour scheme. Starts from the settings file; off by default. */
    BoolPrivateParameter<PrivateToggleButton> scheme { "scheme", "Dark/Light", false, &buttonItself };

    /** On shows the tooltip bar. Starts from the settings file; on by default. */
    BoolPrivateParameter<PrivateToggleButton> tooltips { "tooltips", "Tooltips", true, &buttonItself };

    /** The private parameters the plug-in state saves and restores, in that order: width, height, scheme,
        tooltips.
    */
    std::vector<PrivateParameterBase*> statePrivateParameters { &width, &height, &scheme, &tooltips };

    /** The JUCE parameter state: tree type "Parameters", one "PARAM" child (id, value) per parameter, no undo. */
    juce::AudioProcessorValueTreeState valueTreeState;

    /** Edits of the parameters since any moment; what applyPresetState changes is no edit. */
    ParameterEditLog editLog { valueTreeState.processor };

    /** Registered objects whose state travels in presets; none in this product. */
    std::vector<PresetStateObject*> stateObjects;

    /** The preset tree last applied, without its parameters (which the parameter state holds); invalid until the
        first preset load. */
    juce::ValueTree keptPresetState;

private:
    static juce::Button& buttonItself (PrivateToggleButton& button) { return button; }

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (ParameterGroup& group);

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};

} // namespace tovik
