#include "editor/AccentGradient.h"
#include "editor/ParameterWalk.h"
#include "editor/VerbAudioProcessorEditor.h"

#include "framework/ui/ColourIds.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"

namespace
{
/** A widget's top-left corner in the coordinates of the content component. */
juce::Point<float> cornerInContent (juce::Component& content, juce::Component& widget)
{
    return content.getLocalPoint (widget.getParentComponent(), widget.getPosition()).toFloat();
}

/** The box spanned by the top-left corners of the parameters' widgets, each counted as a 1 x 1 box. */
juce::Rectangle<float> getParameterWidgetBounds (tovik::ParameterGroup& group, const VerbAudioProcessorEditor& editor,
                                                 juce::Component& content, juce::Rectangle<float> box)
{
    forEachParameterOf (group, [&] (tovik::ParameterBase& parameter)
    {
        if (auto* widget = editor.widgetOf (parameter))
        {
            const juce::Rectangle<float> corner (cornerInContent (content, *widget), cornerInContent (content, *widget) + juce::Point<float> (1.0f, 1.0f));
            box = box.isEmpty() ? corner : box.getUnion (corner);
        }
    });

    return box;
}

void applyAccentGradient (tovik::ParameterGroup& group, const VerbAudioProcessorEditor& editor, juce::Component& content,
                          juce::Rectangle<float> box, NormalisedLch first, NormalisedLch second, juce::uint8 alpha)
{
    forEachParameterOf (group, [&] (tovik::ParameterBase& parameter)
    {
        auto* widget = editor.widgetOf (parameter);

        if (widget == nullptr)
            return;

        const auto t = relativePositionInBox (cornerInContent (content, *widget), box);
        const auto colour = accentGradientColour (first, second, t.x, t.y, alpha);

        if (dynamic_cast<juce::TextButton*> (widget) != nullptr)
            widget->setColour (juce::TextButton::buttonOnColourId, colour);
        else
            widget->setColour (juce::Slider::rotarySliderFillColourId, colour);
    });
}
} // namespace

void VerbAudioProcessorEditor::switchColourScheme()
{
    // The parameter rather than the toggle: a state restored on another thread reaches the toggle only later.
    auto& manager = getVerbProcessor().parameterManager;
    darkSchemeShown = manager.scheme.get();
    const auto& scheme = darkSchemeShown ? tovik::darkColourScheme : tovik::lightColourScheme;

    background.setColour (tovik::BackgroundComponent::backgroundColourId, scheme.background);
    background.setColour (tovik::BackgroundComponent::outlineColourId, juce::Colour());

    for (tovik::TovikLookAndFeel* kitLookAndFeel : { static_cast<tovik::TovikLookAndFeel*> (&editorLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&boxSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&underlineButtonLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&diffusionSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&stagesSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&feedbackSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&mixSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&modRateSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&modDepthSliderLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&iconButtonLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&borderlessIconButtonLookAndFeel),
                                                  static_cast<tovik::TovikLookAndFeel*> (&tinyIconButtonLookAndFeel) })
    {
        kitLookAndFeel->colourScheme = scheme;
        kitLookAndFeel->applyColourScheme();
    }

    auto& group = manager.getParameterSet<ParameterSet>().group;
    const auto box = getParameterWidgetBounds (group, *this, content, {});
    const auto first = toNormalisedLch (scheme.accent);
    const auto second = toNormalisedLch (scheme.accentSecondary);
    const auto alpha = scheme.accent.getAlpha();

    applyAccentGradient (group, *this, content, box, first, second, alpha);

    const auto dampingCorner = relativePositionInBox (cornerInContent (content, dampingFilterControl), box);
    dampingFilterControl.setColour (tovik::accentColourId, accentGradientColour (first, second, dampingCorner.x, dampingCorner.y, alpha));

    auto& parameters = manager.getParameterSet<ParameterSet>();

    if (auto* freeze = widgetOf (parameters.freeze))
        freeze->setColour (juce::TextButton::buttonOnColourId, scheme.freezeTint);

    if (auto* infinite = widgetOf (parameters.inf))
        infinite->setColour (juce::TextButton::buttonOnColourId, scheme.infiniteTint);

    if (auto* schemeToggle = getSchemeToggle())
        schemeToggle->setColour (juce::TextButton::buttonOnColourId, scheme.controlText);

    if (auto* tooltipsToggle = getTooltipsToggle())
        tooltipsToggle->setColour (juce::TextButton::buttonOnColourId, scheme.accentSecondary);

    // The Freeze and Infinite tints are made from the scheme; this also sets the Infinite one on Feedback.
    onFreezeChanged();

    sendLookAndFeelChange();
}

void VerbAudioProcessorEditor::updateTooltipBar()
{
    tooltipsShown = getVerbProcessor().parameterManager.tooltips.get();
    tooltipBar.setTooltipsShown (tooltipsShown && ! overlayShown);

    // The design without the tooltip bar's row below the displays.
    constexpr int heightWithoutTooltipBar = 294;
    const auto designHeight = tooltipsShown ? designSize.height : heightWithoutTooltipBar;
    const auto scaled = [designHeight] (int width)
    {
        return static_cast<int> (std::nearbyint (static_cast<float> (designHeight) / static_cast<float> (designSize.width)
                                                 * static_cast<float> (width)));
    };

    minDesignSize = maxDesignSize = aspectSize = { designSize.width, designHeight };
    minimumSize = { 440, scaled (440) };
    maximumSize = { 1800, scaled (1800) };
    defaultScale = 1.0f;
    maxContentHeightScale = 1.0f;

    // The width the user has: applying the new limits constrains the window at once and may move it.
    const auto width = getWidth();
    applySizeConstraints();
    const auto before = getBounds();
    setSize (width, designHeightForWidth (width));

    // A host that keeps its window at least as large as it opened (Ardour) grants the shorter window of the bar
    // turned off, then takes its window back and hands the editor the taller size: the editor is then as tall as
    // with the bar on, and asking for that height again changes no size, so JUCE lays nothing out. The content must
    // still follow the new design height, or the bar stays below it.
    if (getBounds() == before)
        resized();
}
