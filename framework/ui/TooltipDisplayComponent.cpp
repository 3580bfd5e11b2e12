/*
 * Drives a tooltip bar. A timer hands the component under the main mouse to pollWith, which asks
 * textFor for the line to show and repaints only when that line changed or a refresh is pending.
 * paint lays the line out with layoutOnOneLine and narrows it horizontally with
 * horizontalScaleToFit. The flags enabled and refreshPending, set by setTooltipsShown, steer both
 * the text and the repaint.
 */
#include "framework/ui/TooltipDisplayComponent.h"

#include "resources/ProductConstants.h"

namespace tovik
{

namespace
{
// A modal component blocks every component outside itself unless it lets modal events through to
// it; it never blocks itself or its descendants.
bool isBlockedByModalComponent (const juce::Component& component)
{
    auto* modal = juce::Component::getCurrentlyModalComponent();

    if (modal == nullptr || modal == &component || modal->isParentOf (&component))
        return false;

    return ! modal->canModalEventBeSentToComponent (&component);
}
} // namespace

TooltipDisplayComponent::TooltipDisplayComponent (juce::Component* rootComponent) : root (rootComponent)
{
    setInterceptsMouseClicks (false, false);
    startTimer (60);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

void TooltipDisplayComponent::setTooltipsShown (bool shown)
{
    enabled = shown;

    if (shown)
    {
        // Without this, a first poll that gives the same text as before would skip the repaint.
        refreshPending = true;

        if (! isTimerRunning())
            startTimer (60);

        return;
    }

    stopTimer();
    text.clear();
    repaint();
}

juce::String TooltipDisplayComponent::textFor (juce::Component* underMouse, const juce::Component& bar,
                                               const juce::Component* rootComponent, bool isEnabled,
                                               const juce::String& current)
{
    if (underMouse == nullptr || underMouse->getPeer() != bar.getPeer())
        return current;

    if (! isEnabled)
        return {};

    if (rootComponent != nullptr && underMouse != rootComponent && ! rootComponent->isParentOf (underMouse))
        return {};

    juce::String tip;

    if (auto* client = dynamic_cast<juce::TooltipClient*> (underMouse))
        if (! isBlockedByModalComponent (*underMouse))
            tip = client->getTooltip();

    // A tooltip that already holds '|' is shown as it is; otherwise the name leads. For example, a
    // component named Gain with the tooltip Level shows Gain, then the separator, then Level.
    if (tip.containsChar ('|'))
        return tip;

    if (tip.isNotEmpty())
        return underMouse->getName() + tooltipSeparator + tip;

    return underMouse->getName();
}

bool TooltipDisplayComponent::pollWith (juce::Component* underMouse)
{
    if (underMouse == nullptr || underMouse->getPeer() != getPeer())
        return false;

    // The bar shares the host's UI thread: while the mouse rests, an unchanged text costs no repaint.
    auto newText = textFor (underMouse, *this, root, enabled, text);

    if (newText == text && ! refreshPending)
        return false;

    refreshPending = false;
    text = std::move (newText);
    repaint();
    return true;
}

void TooltipDisplayComponent::timerCallback()
{
    pollWith (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

juce::TextLayout TooltipDisplayComponent::layoutOnOneLine (const juce::String& text, juce::Colour colour)
{
    const auto namePart = text.upToFirstOccurrenceOf ("|", false, false);
    // The help part keeps the '|' itself, so the bar draws it in the second face.
    const auto helpPart = text.fromFirstOccurrenceOf ("|", true, false);

    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::none);
    attributed.append (namePart, juce::Font (boldTypeface.get()).withHeight (14.0f), colour);
    attributed.append (helpPart, juce::Font (14.0f, juce::Font::bold), colour);

    // Room for any line: the layout then measures the line's own width.
    juce::TextLayout layout;
    layout.createLayout (attributed, 1.0e6f);
    return layout;
}

float TooltipDisplayComponent::horizontalScaleToFit (float naturalWidth, float availableWidth) noexcept
{
    // The negated tests also give 1 when either width is NaN or the bar has no width. Example: a
    // 300-pixel line in a 200-pixel bar scales by 2/3.
    if (! (naturalWidth > availableWidth) || ! (availableWidth > 0.0f))
        return 1.0f;

    return availableWidth / naturalWidth;
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    const auto layout = layoutOnOneLine (text, findColour (juce::TooltipWindow::textColourId));
    const auto naturalWidth = layout.getWidth();
    const auto scale = horizontalScaleToFit (naturalWidth, static_cast<float> (getWidth()));

    // Only x is scaled, so the line keeps its height; it is drawn at its natural width and
    // squeezed into the bar.
    g.addTransform (juce::AffineTransform::scale (scale, 1.0f));
    layout.draw (g, { 0.0f, 0.0f, naturalWidth, static_cast<float> (getHeight()) });
}

} // namespace tovik
