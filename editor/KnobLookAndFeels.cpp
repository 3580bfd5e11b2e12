/*
 * Implements six knob look-and-feels that each override only drawRotaryIndicator. Each reads the
 * slider's value as a float, asks knobIndicators for the picture's geometry, and draws it in the
 * given indicator colour, ignoring the angles and thickness. Mod Rate and Mod Depth also pass the
 * graphics context's physical pixel scale, so their point counts follow the device resolution.
 * Those two share strokePolyline to stroke their points, with Mod Depth's path closed into a ring.
 */
#include "editor/KnobLookAndFeels.h"

#include "editor/KnobIndicators.h"

#include <cmath>

namespace
{
float valueOf (const juce::Slider& slider) noexcept
{
    // The value is narrowed to float because every knobIndicators function works in float.
    return static_cast<float> (slider.getValue());
}

/** The graphics context's device pixels per logical pixel. */
float physicalScale (juce::Graphics& g)
{
    // This is passed so the wave and ring point counts follow real device pixels, for example
    // twice as many at a scale of 2.
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

void strokePolyline (juce::Graphics& g, const std::vector<juce::Point<float>>& points, bool closed)
{
    // An empty vector, from a value with no picture, draws nothing, and a single point cannot form
    // a segment.
    if (points.size() < 2)
        return;

    juce::Path path;
    path.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);

    if (closed)
        path.closeSubPath();

    // Every curve is stroked 0.95 pixels wide with curved joins and butt ends.
    g.strokePath (path, juce::PathStrokeType (0.95f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace

//==============================================================================
void DiffusionSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                      juce::Point<float> centre, float radius, float, float, float)
{
    // The bars are collected without merging so that one fillRectList call draws them all.
    juce::RectangleList<float> bars;

    for (const auto& bar : knobIndicators::shapeBars (centre, radius, valueOf (slider)))
        bars.addWithoutMerging (bar);

    // This returns before setting the colour when the shape is not finite or every bar has zero
    // height.
    if (bars.isEmpty())
        return;

    g.setColour (colour);
    g.fillRectList (bars);
}

//==============================================================================
void StagesSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                   juce::Point<float> centre, float radius, float, float, float)
{
    g.setColour (colour);

    for (const auto& dot : knobIndicators::stageDots (centre, radius, valueOf (slider)))
        g.fillEllipse (juce::Rectangle<float> (2.0f * dot.radius, 2.0f * dot.radius).withCentre (dot.centre));
}

//==============================================================================
void FeedbackSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                     juce::Point<float> centre, float radius, float, float, float)
{
    const auto feedback = valueOf (slider);

    // This check also skips the centre dot, which would otherwise be drawn even though every ring
    // alpha is 0 for such a value.
    if (! std::isfinite (feedback))
        return;

    const auto circle = [centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    g.setColour (colour);
    g.fillEllipse (circle (knobIndicators::feedbackDotDiameter));

    // The alphas start from the colour's own alpha, so a translucent indicator colour fades
    // further from there.
    const auto alphas = knobIndicators::feedbackRingAlphas (colour.getAlpha(), feedback);

    for (int ring = 1; ring <= knobIndicators::numFeedbackRings; ++ring)
    {
        // Rings are numbered from 1 for their diameters, and the alpha array is indexed from 0. A
        // ring with alpha 0 is still drawn, but invisibly.
        g.setColour (colour.withAlpha (alphas[static_cast<size_t> (ring - 1)]));
        g.drawEllipse (circle (knobIndicators::feedbackRingDiameter (ring, radius)), 1.0f);
    }
}

//==============================================================================
void MixSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                juce::Point<float> centre, float radius, float, float, float)
{
    g.setColour (colour);

    for (const auto& sector : knobIndicators::mixSectors (centre, valueOf (slider)))
        fillDiscSector (g, sector.centre, radius, sector.side, sector.span, sector.from, sector.to);
}

void MixSliderLookAndFeel::fillDiscSector (juce::Graphics& g, juce::Point<float> centre, float radius, float side,
                                           float span, float from, float to)
{
    // fillPath honours the even-odd flag that discSector sets, which is what leaves the hollow
    // outline.
    g.fillPath (knobIndicators::discSector (centre, radius, side, span, from, to));
}

//==============================================================================
void ModRateSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                    juce::Point<float> centre, float radius, float, float, float)
{
    g.setColour (colour);
    // The wave is stroked as an open curve from left to right.
    strokePolyline (g, knobIndicators::modRatePoints (centre, radius, valueOf (slider), physicalScale (g)), false);
}

//==============================================================================
void ModDepthSliderLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider& slider, juce::Colour colour,
                                                     juce::Point<float> centre, float radius, float, float, float)
{
    g.setColour (colour);
    // Closing adds only a zero-length segment, since modDepthPoints already ends back at the top
    // point.
    strokePolyline (g, knobIndicators::modDepthPoints (centre, radius, valueOf (slider), physicalScale (g)), true);
}
