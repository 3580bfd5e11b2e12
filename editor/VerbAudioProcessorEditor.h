#pragma once

#include "editor/DampingFilterControl.h"
#include "editor/LinkIndicator.h"
#include "editor/ProductLookAndFeels.h"
#include "editor/SizeVisualiser.h"
#include "framework/ui/AudioProcessorEditorBase.h"
#include "framework/ui/BackgroundComponent.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/TimerUpdateableMixin.h"
#include "framework/ui/TimerUpdatedValue.h"
#include "framework/ui/TooltipDisplayComponent.h"
#include "framework/ui/TopBar.h"
#include "framework/ui/VerbLevelMeter.h"
#include "framework/ui/VerbLookAndFeel.h"

#include <memory>
#include <vector>

class VerbAudioProcessor;

//==============================================================================
/** The plug-in's editor: the top bar with the colour-scheme and tooltip toggles, the six titled sections of
    controls, the stage-delay display, the damping response, the two level meters and the tooltip bar, laid out at
    740 x 312 design pixels (740 x 294 while the tooltip bar is off) and scaled to the window by the base.

    One per open editor window; message thread only. Every parameter widget belongs to its parameter (one per open
    editor); the editor places, dresses and wires them.
*/
class VerbAudioProcessorEditor : public tovik::AudioProcessorEditorBase<tovik::VerbLookAndFeel>,
                                 private juce::Timer
{
public:
    explicit VerbAudioProcessorEditor (VerbAudioProcessor& processorToEdit);
    ~VerbAudioProcessorEditor() override;

    void resized() override;

    //==============================================================================
    /** Re-colours the whole editor in the scheme the scheme parameter selects: background, every look-and-feel, the
        accent gradient across the parameter widgets and the damping curve, the four special toggles, and the Freeze
        and Infinite tints.
    */
    void switchColourScheme();

    /** Shows or hides the tooltip bar as the tooltip parameter says (hidden while an overlay is shown), and grows or
        shrinks the window by its strip.
    */
    void updateTooltipBar();

    /** The widget a parameter made for this editor, or null. */
    [[nodiscard]] juce::Component* widgetOf (const tovik::ParameterBase& parameter) const;

    /** The colour-scheme and tooltip toggles of this editor, or null before the kit supplies them. */
    [[nodiscard]] tovik::PrivateToggleButton* getSchemeToggle() const;
    [[nodiscard]] tovik::PrivateToggleButton* getTooltipsToggle() const;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct EditorProbe;

    VerbAudioProcessor& getVerbProcessor() const;

    void buildLayout();
    void setTooltips();
    void registerTimerUpdateables();
    void timerCallback() override;

    // What the watched values call when they change; each reads the parameters' current values itself.
    void onDelaySyncChanged();
    void onDelayLinkChanged();
    void onSizeLinkChanged();
    void onFreezeChanged();
    void onInfiniteChanged();
    void onHostTempoChanged();

    /** isShowing(), with the window's minimised state asked of the window system at most every 250 ms while it is
        shown, and on every tick while it is minimised.
    */
    bool isShowingForTick();
    juce::uint32 lastMinimisedCheck = 0;
    bool windowMinimised = false;

    /** The scheme and tooltip setting last applied. A restored state switches the toggles without notifying them,
        so the tick applies a parameter value that differs from these.
    */
    bool darkSchemeShown = false;
    bool tooltipsShown = true;

    /** While the top bar shows an overlay, the tooltip bar stays silent whatever the setting. */
    bool overlayShown = false;

    //==============================================================================
    tovik::VerbBoxSliderLookAndFeel boxSliderLookAndFeel;
    tovik::VerbUnderlineButtonLookAndFeel underlineButtonLookAndFeel;
    DiffusionSliderLookAndFeel diffusionSliderLookAndFeel;
    StagesSliderLookAndFeel stagesSliderLookAndFeel;
    FeedbackSliderLookAndFeel feedbackSliderLookAndFeel;
    MixSliderLookAndFeel mixSliderLookAndFeel;
    ModRateSliderLookAndFeel modRateSliderLookAndFeel;
    ModDepthSliderLookAndFeel modDepthSliderLookAndFeel;
    IconButtonLookAndFeel iconButtonLookAndFeel;
    BorderlessIconButtonLookAndFeel borderlessIconButtonLookAndFeel;
    TinyIconButtonLookAndFeel tinyIconButtonLookAndFeel;

    tovik::BackgroundComponent background;
    tovik::TopBar topBar;
    tovik::FlexPanel mainPanel;
    SizeVisualiser sizeVisualiser;
    DampingFilterControl dampingFilterControl;
    LinkIndicator upperLinkIndicator { 0 };
    LinkIndicator lowerLinkIndicator { 1 };
    tovik::VerbLevelMeter inputMeter;
    tovik::VerbLevelMeter outputMeter;

    std::vector<tovik::TimerUpdateableMixin*> timerUpdateables;
    std::vector<tovik::TimerUpdatedValue<float>> timerUpdatedValues;

    std::shared_ptr<tovik::FlexPanel> inputPanel;
    std::shared_ptr<tovik::FlexPanel> outputPanel;
    std::shared_ptr<tovik::FlexPanel> iconStrip;

    tovik::TooltipDisplayComponent tooltipBar { &content };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbAudioProcessorEditor)
};
