/*
 * Builds the editable damping display from two CrossoverComponent handles and three invisible
 * sliders, placed and painted with the dampingDisplay functions. Parameter changes arrive through
 * the attachments. A crossover change calls moveHandle, which moves that handle, lays the bands
 * out again and repaints; a gain change only repaints. Drags go out the other way: a handle's
 * callbacks begin a host gesture, feed values into it and end it. paint takes every value from
 * getSettings, which reads the parameter state's raw atomics rather than the widgets.
 */
#include "editor/DampingFilterControl.h"

#include "framework/parameters/ParameterManager.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "product/parameters/ParameterRanges.h"
#include "product/parameters/ParameterSet.h"

#include <optional>

DampingFilterControl::DampingFilterControl (tovik::ParameterManager& parameterManager)
{
    auto& parameters = parameterManager.getParameterSet<ParameterSet>();

    // Handles get their width before any attachment update, because moveHandle centres a handle
    // using its width; resized gives them their height.
    for (auto* handle : { &loFreq.widget, &hiFreq.widget })
        handle->setBounds (0, 0, dampingDisplay::handleWidth, 0);

    const std::pair<BandAdapter*, FloatParameter*> bands[] { { &loGain, &parameters.loGain },
                                                            { &midGain, &parameters.midGain },
                                                            { &hiGain, &parameters.hiGain } };

    for (auto [band, parameter] : bands)
    {
        band->widget.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // Any gain change alters the curve, so the whole control repaints.
        band->widget.onValueChange = [this] { repaint(); };
        band->createAttachment (*parameter);
    }

    // Bands below the handles, so a handle takes the clicks where the two meet.
    for (auto* band : { &loGain, &midGain, &hiGain })
        addAndMakeVisible (band->widget);

    addAndMakeVisible (loFreq.widget);
    addAndMakeVisible (hiFreq.widget);

    // The callbacks are set first, and sendInitialUpdate then places each handle at once from the
    // parameter's current value through moveHandle.
    connectCrossover (loFreq, parameterRanges::loFreq);
    loFreq.createAttachment (parameters.loFreq, [this] (float f) { moveHandle (loFreq, f); });
    loFreq.attachment->sendInitialUpdate();

    connectCrossover (hiFreq, parameterRanges::hiFreq);
    hiFreq.createAttachment (parameters.hiFreq, [this] (float f) { moveHandle (hiFreq, f); });
    hiFreq.attachment->sendInitialUpdate();
}

DampingFilterControl::~DampingFilterControl() = default;

//==============================================================================
void DampingFilterControl::connectCrossover (CrossoverAdapter& adapter, const ParameterRange& range)
{
    auto& handle = adapter.widget;

    // adapter is a member of this control, so the captured reference lives as long as the handle
    // that calls it.
    handle.onDragStart = [&adapter] (CrossoverComponent&) { adapter.attachment->beginGesture(); };

    // The range bounds are copied by value. With a width of 602 and a handle at left 285, the
    // centre is 300, giving about 625 Hz, which is then clamped to the range.
    handle.onDrag = [this, &adapter, lowest = range.start, highest = range.end] (CrossoverComponent& dragged)
    {
        // A control too narrow for a frequency axis has no frequency under the handle.
        if (const auto frequency = dampingDisplay::frequencyForHandle (dragged.getX(), getWidth(), lowest, highest, dragged.getWidth()))
            adapter.attachment->setValueAsPartOfGesture (*frequency);
    };

    handle.onDragEnd = [&adapter] (CrossoverComponent&) { adapter.attachment->endGesture(); };
}

void DampingFilterControl::moveHandle (CrossoverAdapter& adapter, float frequencyHz)
{
    auto& handle = adapter.widget;
    // Only x follows the frequency; y is kept, since the handle's constrainer allows no vertical
    // movement.
    handle.setTopLeftPosition (dampingDisplay::handleX (frequencyHz, getWidth(), handle.getWidth()), handle.getY());
    // The bands fill the space around the handles, so they must follow every handle move.
    layOutBands();
    repaint();
}

void DampingFilterControl::layOutBands()
{
    // Reads the handles' current x positions, so it must run after the handles have been placed.
    const auto layout = dampingDisplay::bandLayout (loFreq.widget.getX(), hiFreq.widget.getX(), getWidth(), getHeight(),
                                                    loFreq.widget.getWidth());
    loGain.widget.setBounds (layout.lowBand);
    midGain.widget.setBounds (layout.midBand);
    hiGain.widget.setBounds (layout.highBand);
}

void DampingFilterControl::resized()
{
    const auto width = getWidth();
    // A negative height is treated as zero so that handle bounds are never negative.
    const auto height = std::max (getHeight(), 0);

    for (auto* adapter : { &loFreq, &hiFreq })
    {
        auto& handle = adapter->widget;
        // A resize does not fire the attachment callback, so the frequency is read from the
        // parameter state directly.
        handle.setBounds (dampingDisplay::handleX (adapter->value(), width, handle.getWidth()), handle.getY(),
                          handle.getWidth(), height);
    }

    layOutBands();
}

void DampingFilterControl::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    loFreq.widget.setTooltip (newTooltip);
    hiFreq.widget.setTooltip (newTooltip);
    loGain.widget.setTooltip (newTooltip);
    midGain.widget.setTooltip (newTooltip);
    hiGain.widget.setTooltip (newTooltip);
}

dampingDisplay::Settings DampingFilterControl::getSettings() const noexcept
{
    // Listed in the order of Settings' fields.
    return { loFreq.value(), hiFreq.value(), loGain.value(), midGain.value(), hiGain.value() };
}

//==============================================================================
void DampingFilterControl::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto innerWidth = static_cast<float> (dampingDisplay::innerSize (width));
    const auto innerHeight = static_cast<float> (dampingDisplay::innerSize (height));
    const auto settings = getSettings();

    // The tint applies only when it is set on this control itself.
    const auto tint = isColourSpecified (tovik::tintColourId) ? std::optional<juce::Colour> (findColour (tovik::tintColourId))
                                                              : std::nullopt;
    const auto c = dampingDisplay::colours (tovik::getTovikLookAndFeel (*this).colourScheme,
                                            tovik::findKitColour (*this, tovik::accentColourId), tint);

    g.setColour (c.background);
    // The background covers only the inner area, inside the one-pixel frame.
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, innerWidth, innerHeight));

    g.setColour (c.hover);

    // The hover fills are drawn before the grids and the curve, so those stay visible over them.
    if (loFreq.widget.hovered)
        g.fillRect (dampingDisplay::hoverFill (settings.loFreq, width, height));

    if (hiFreq.widget.hovered)
        g.fillRect (dampingDisplay::hoverFill (settings.hiFreq, width, height));

    g.setColour (c.fineGrid);
    g.fillRectList (dampingDisplay::fineGrid (width, height));
    g.setColour (c.coarseGrid);
    g.fillRectList (dampingDisplay::coarseGrid (width, height));

    // The device pixel scale sets the number of curve points, one per physical pixel.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setColour (c.curve);
    g.strokePath (dampingDisplay::responseCurve (settings, width, height, scale),
                  juce::PathStrokeType (dampingDisplay::curveThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The crossover lines and the frame are drawn last, so they sit on top of everything else.
    g.setColour (c.outline);
    g.fillRect (dampingDisplay::crossoverLine (settings.loFreq, width, height));
    g.fillRect (dampingDisplay::crossoverLine (settings.hiFreq, width, height));
    g.drawRect (dampingDisplay::frameRectangle (width, height), dampingDisplay::frameThickness);
}
