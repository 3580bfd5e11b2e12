/*
 * Builds, lays out and tears down the plug-in's editor. The constructor sizes the hand-made
 * widgets, dresses the scheme and tooltip toggles and groups them into an icon strip for the top
 * bar. It then builds the layout, sets tooltips, applies the current scheme and tooltip state and
 * starts a 16 ms timer. resized places the top bar and main panel in the content, then positions
 * the mix lock, the meters and the tooltip bar relative to widgets the layout placed. The
 * destructor stops the timer and detaches every callback and look-and-feel the editor handed to
 * components that outlive it.
 */
#include "editor/VerbAudioProcessorEditor.h"

#include "editor/ParameterWalk.h"
#include "framework/ui/HostKeys.h"

#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"

namespace
{
/** The icon-font glyphs of the two toggles: the sun and the moon of the scheme toggle, the help sign. */
const juce::String lightSchemeIcon = juce::String::charToString (0xf10b);
const juce::String darkSchemeIcon = juce::String::charToString (0xf10a);
const juce::String tooltipsIcon = juce::String::charToString (0xf112);

const juce::String schemeToggleTooltip { "Toggle between UI color schemes" };
const juce::String tooltipsToggleTooltip { "Show/hide tooltips in the bottom of the plugin window. For more details, refer to the manual" };
const juce::String sizeVisualiserName { "Stage Delays" };
const juce::String sizeVisualiserTooltip { "Visualizes the delay times of diffuser stages" };
const juce::String dampingFilterName { "Damping Filter Response" };
const juce::String dampingFilterHelp { "Drag vertical lines to adjust crossover frequencies. Drag up and down to adjust shelving gains" };
} // namespace

//==============================================================================
VerbAudioProcessorEditor::VerbAudioProcessorEditor (VerbAudioProcessor& processorToEdit)
    : AudioProcessorEditorBase (processorToEdit),
      topBar (processorToEdit.presetManager),
      mainPanel ({}, {}, nullptr, {}),
      sizeVisualiser (processorToEdit.parameterManager.getParameterSet<ParameterSet>()),
      dampingFilterControl (processorToEdit.parameterManager),
      inputMeter (&processorToEdit.inputLevelSource),
      outputMeter (&processorToEdit.outputLevelSource)
{
    // The background starts without rounded corners and with both colours transparent;
    // switchColourScheme colours it later in the constructor.
    background.cornerRadius = 0;
    background.setColour (tovik::BackgroundComponent::backgroundColourId, juce::Colour());
    background.setColour (tovik::BackgroundComponent::outlineColourId, juce::Colour());

    // These are fixed design-pixel sizes for the widgets the editor makes itself. placeMeter
    // repeats the meters' 63 x 8.
    sizeVisualiser.setSize (136, 19);
    dampingFilterControl.setSize (10, 87);
    upperLinkIndicator.setSize (35, 19);
    lowerLinkIndicator.setSize (35, 19);
    inputMeter.setSize (63, 8);
    outputMeter.setSize (63, 8);

    topBar.margins = juce::BorderSize<int> (6, 11, 6, 7);
    topBar.presetNameButton.setLookAndFeel (&underlineButtonLookAndFeel);

    // Either toggle can be null, so every use below and in the destructor is guarded.
    auto* schemeToggle = getSchemeToggle();
    auto* tooltipsToggle = getTooltipsToggle();

    if (schemeToggle != nullptr)
    {
        schemeToggle->setLookAndFeel (&borderlessIconButtonLookAndFeel);
        schemeToggle->setTexts (lightSchemeIcon, darkSchemeIcon);
        // Both handlers capture this, which is why the destructor clears them before the members
        // go.
        schemeToggle->onClick = [this] { switchColourScheme(); };
    }

    if (tooltipsToggle != nullptr)
    {
        tooltipsToggle->setLookAndFeel (&borderlessIconButtonLookAndFeel);
        tooltipsToggle->setButtonText (tooltipsIcon);
        tooltipsToggle->onClick = [this] { updateTooltipBar(); };
    }

    {
        tovik::FlexPanel::Options options;
        options.gap = 2.0f;
        // The strip lays out only the two toggles, 2 pixels apart. layoutItems gives them bounds
        // so the strip's size can be measured from them.
        iconStrip = std::make_shared<tovik::FlexPanel> (std::vector<tovik::FlexPanel::Item> { { schemeToggle, nullptr, {} },
                                                                                             { tooltipsToggle, nullptr, {} } },
                                                        juce::String(), nullptr, options);
        iconStrip->layoutItems();

        juce::Rectangle<float> strip;

        // The strip's size is the union of the toggles' non-empty bounds. With neither toggle
        // placed it stays empty, and the icon strip gets 0 x 0.
        for (auto* toggle : { schemeToggle, tooltipsToggle })
            if (toggle != nullptr && ! toggle->getBounds().isEmpty())
                strip = strip.isEmpty() ? toggle->getBounds().toFloat() : strip.getUnion (toggle->getBounds().toFloat());

        iconStrip->setSize (juce::roundToInt (strip.getWidth()), juce::roundToInt (strip.getHeight()));
    }

    topBar.setRightComponent (iconStrip.get());
    // While an overlay is open the tooltip bar is muted, and when it closes the stored tooltip
    // setting applies again.
    topBar.onOverlayChanged = [this] (juce::Component* overlay)
    {
        overlayShown = overlay != nullptr;
        tooltipBar.setTooltipsShown (tooltipsShown && ! overlayShown);
    };

    // Index 0 puts the background behind everything else, including the content.
    addAndMakeVisible (background, 0);
    content.addAndMakeVisible (topBar);

    buildLayout();
    setTooltips();

    // Called once by hand so the widgets placed relative to the laid-out sections get their
    // positions before the first paint.
    resized();

    // These apply the scheme and tooltip values the parameters hold now. After this, the timer
    // applies any value that differs from the one last shown.
    switchColourScheme();
    updateTooltipBar();

    registerTimerUpdateables();
    // A 16 ms timer ticks at roughly 60 Hz.
    startTimer (16);

    tovik::leaveKeysToHost (*this);
}

VerbAudioProcessorEditor::~VerbAudioProcessorEditor()
{
    // Nothing may call into the members once they start to go: the timer, and the callbacks of the toggles (which
    // outlive this editor's members: the base destroys them) and of the top bar.
    stopTimer();
    topBar.onOverlayChanged = nullptr;

    topBar.presetNameButton.setLookAndFeel (nullptr);

    for (auto* toggle : { getSchemeToggle(), getTooltipsToggle() })
    {
        if (toggle != nullptr)
        {
            // The toggles belong to their parameters and outlive this editor, so a click after
            // this point must not reach a destroyed editor.
            toggle->onClick = nullptr;
            toggle->setLookAndFeel (nullptr);
        }
    }

    // The parameter widgets outlive this destructor too; they must not keep pointers to the look-and-feels.
    // (Clearing a look-and-feel that is set sends the widget a look-and-feel change.)
    forEachParameterOf (getVerbProcessor().parameterManager.getParameterSet<ParameterSet>().group, [this] (tovik::ParameterBase& parameter)
    {
        // widgetOf is null for parameters with no widget in this editor, and those are skipped.
        if (auto* widget = widgetOf (parameter))
            widget->setLookAndFeel (nullptr);
    });
}

//==============================================================================
void VerbAudioProcessorEditor::resized()
{
    // The base runs first so that content has its current size before it is read below.
    AudioProcessorEditorBase::resized();

    // The whole window: a host that sizes it off the aspect ratio leaves parts the content does not cover.
    background.setBounds (getLocalBounds());

    const auto width = content.getWidth();
    const auto height = content.getHeight();
    // The bar is 40 high, or the whole content when that is shorter, so the overlay and main panel
    // heights never go negative.
    const auto barHeight = juce::jmin (height, 40);

    topBar.setBounds (0, 0, width, barHeight);
    topBar.setOverlayHeight (height - barHeight);
    mainPanel.setBounds (0, barHeight, width, height - barHeight);

    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();

    if (auto* mix = widgetOf (parameters.mix))
    {
        if (auto* mixLock = widgetOf (parameters.mixLock))
        {
            // The knob's bounds are mapped from its parent into content coordinates. The lock's
            // top-left is then set 29 left of the knob's right edge and 37 above its bottom: a
            // knob ending at (300, 200) gives (271, 163).
            const auto knob = content.getLocalArea (mix->getParentComponent(), mix->getBounds());
            mixLock->setTopLeftPosition (knob.getRight() - 29, knob.getBottom() - 37);
        }
    }

    // A null section is skipped. The meter is anchored to the title label's text area, 1 left of
    // its left inset and 5 above its bottom inset, in mainPanel coordinates.
    const auto placeMeter = [this] (tovik::VerbLevelMeter& meter, const std::shared_ptr<tovik::FlexPanel>& section)
    {
        if (section == nullptr)
            return;

        auto& title = section->getTitleLabel();
        const auto border = title.getBorderSize();
        const auto titleArea = mainPanel.getLocalArea (&title, title.getLocalBounds());
        meter.setBounds (titleArea.getX() + border.getLeft() - 1, titleArea.getBottom() - border.getBottom() - 5, 63, 8);
    };

    placeMeter (inputMeter, inputPanel);
    placeMeter (outputMeter, outputPanel);

    // The tooltip bar sits 6 below the stage display, with 10 px side margins: content 740 wide
    // gives a 720-wide bar. jmax keeps the width at 0 or more for narrow content.
    const auto displayBottom = content.getLocalPoint (&sizeVisualiser, juce::Point<int> (0, sizeVisualiser.getHeight()));
    tooltipBar.setBounds (10, displayBottom.y + 6, juce::jmax (width, 20) - 20, 15);
}

//==============================================================================
VerbAudioProcessor& VerbAudioProcessorEditor::getVerbProcessor() const
{
    // The downcast relies on the constructor having been given a VerbAudioProcessor.
    return static_cast<VerbAudioProcessor&> (processorBase);
}

juce::Component* VerbAudioProcessorEditor::widgetOf (const tovik::ParameterBase& parameter) const
{
    // Each parameter makes one widget per open editor, so the lookup is keyed by this editor.
    return parameter.getComponent (this);
}

tovik::PrivateToggleButton* VerbAudioProcessorEditor::getSchemeToggle() const
{
    return getVerbProcessor().parameterManager.scheme.getComponent (this);
}

tovik::PrivateToggleButton* VerbAudioProcessorEditor::getTooltipsToggle() const
{
    return getVerbProcessor().parameterManager.tooltips.getComponent (this);
}

//==============================================================================
void VerbAudioProcessorEditor::setTooltips()
{
    auto& p = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();

    // A tooltip reads the widget's name, the separator, then the help text. Widgets that are not
    // tooltip clients get none.
    const auto setParameterTooltip = [this] (const tovik::ParameterBase& parameter, const char* helpText)
    {
        auto* widget = widgetOf (parameter);

        if (widget == nullptr)
            return;

        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (widget))
            client->setTooltip (widget->getName() + tovik::tooltipSeparator + juce::String (juce::CharPointer_UTF8 (helpText)));
    };

    setParameterTooltip (p.inWidth, u8"Stereo width of the input signal. 0% \u2013 sum to mono, 100% \u2013 preserve full width, -100% - swap left and right");
    setParameterTooltip (p.hiCut, u8"Cutoff of the high-cut filter applied at diffuser input");
    setParameterTooltip (p.loCut, u8"Cutoff of the low-cut filter applied at diffuser input");
    setParameterTooltip (p.stages, u8"The number of allpass diffuser stages to use. More stages \u2013 more diffusion and longer decay");
    setParameterTooltip (p.shape, u8"Affects the amount of diffusion and envelope of the resulting reverb. Try .85\u2013.99 for long decays or around .6 for 'reverse' effect");
    setParameterTooltip (p.distance, u8"Delay time of the first diffusion stage. Higher \u2013 longer decay, neutral response, lower \u2013 metallic or boxy");
    setParameterTooltip (p.spread, u8"Spacing between succesive diffusion stages relative to the first");
    setParameterTooltip (p.sizeLink, u8"Makes the Spread parameter follow Distance. The resulting coupled parameter can be thought of as reverb size");
    setParameterTooltip (p.stereo, u8"Controls the time offsets between parallels stages for the left and right channels");
    setParameterTooltip (p.inertia, u8"Controls the amount of time it takes for new Distance and/or Spread values to settle");
    setParameterTooltip (p.fb, u8"The amount of feedback around the allpass diffuser sylvane. More feedback = longer decay");
    setParameterTooltip (p.fbPol, u8"Flips the signal polarity with each pass through the feedback loop");
    setParameterTooltip (p.xFb, u8"Swaps left and right channels of the feedback signal. May be used for stereo effects and more complex modulation");
    setParameterTooltip (p.inf, u8"Sets feedback to 100% for infinite reverb while still letting new signals in");
    setParameterTooltip (p.freeze, u8"Sets feedback to 100%, stops accepting incoming signal, modulation and progressive damping of the recirculating signal");
    setParameterTooltip (p.predly, u8"Delay time applied before sending the input signal through the diffusion sylvane");
    setParameterTooltip (p.dly, u8"Delay time applied before feeding back the output of the diffusion sylvane to its input");
    setParameterTooltip (p.dlySync, u8"Enables setting the Predelay and Delay as rhythmic subdivisions of the host tempo");
    setParameterTooltip (p.dlyLink, u8"Makes the delay time follow the predelay time");
    setParameterTooltip (p.modRate, u8"Average rate of random modulation of diffusion stages' delay times");
    setParameterTooltip (p.modDepth, u8"The amount of pitch change induced by random modulation");
    setParameterTooltip (p.loGain, u8"Low frequency shelving gain at diffuser output. With feedback, each pass will have progressively less lows");
    setParameterTooltip (p.midGain, u8"Mid frequency shelving gain at diffuser output. With feedback, each pass will have progressively less mids");
    setParameterTooltip (p.hiGain, u8"High frequency shelving gain at diffuser output. With feedback, each pass will have progressively less highs");
    setParameterTooltip (p.loFreq, u8"Crossover frequency for the low and mid frequency bands");
    setParameterTooltip (p.hiFreq, u8"Crossover frequency for the mid and high frequency bands");
    setParameterTooltip (p.mix, u8"Blend between the dry and wet signals. 0% \u2013 dry only, 50% \u2013 equal amounts of both, 100% \u2013 wet only");
    setParameterTooltip (p.mixLock, u8"If on, the Mix setting will not change when switching presets");
    setParameterTooltip (p.outGain, u8"Reduce if the output level is too high");

    // The stage display's tooltip is its text alone, without the name prefix the damping control
    // gets below.
    sizeVisualiser.setName (sizeVisualiserName);
    sizeVisualiser.setTooltip (sizeVisualiserTooltip);

    dampingFilterControl.setName (dampingFilterName);
    dampingFilterControl.setTooltip (dampingFilterName + tovik::tooltipSeparator + dampingFilterHelp);

    if (auto* schemeToggle = getSchemeToggle())
        schemeToggle->setTooltip (schemeToggleTooltip);

    if (auto* tooltipsToggle = getTooltipsToggle())
        tooltipsToggle->setTooltip (tooltipsToggleTooltip);
}
