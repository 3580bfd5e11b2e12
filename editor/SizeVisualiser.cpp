/*
 * Works out where each diffuser stage lands on a millisecond axis and paints it. stageDelayMs adds
 * the distance term, the diffuser's base delay scaled by the effective spread, and a stereo offset
 * whose sign depends on the channel. Scale turns a delay into an x position against a maximum time
 * fixed once for the program, and gridLines and stageDots build the rectangles to fill.
 * SizeVisualiser owns one Adapter per parameter: its attachment only triggers a repaint, and paint
 * reads the current values atomically from the parameter state.
 */
#include "editor/SizeVisualiser.h"

#include "framework/parameters/ParameterBase.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "processor/engine/diffuser/Diffuser.h"
#include "product/parameters/ParameterSet.h"

#include <cmath>
#include <type_traits>

namespace stageDelayDisplay
{
namespace
{
// tableIndex clamps to this count and indexes the diffuser's tables with it, so a different stage
// count in the diffuser stops the build.
static_assert (Diffuser::numStages == numStages, "the display shows every stage of the diffuser");

/** +1 on the left channel, -1 on the right one: the stereo offset's sign. */
float channelSign (int channel) noexcept { return channel == 0 ? 1.0f : -1.0f; }

/** The longest spacing and the widest stereo offset of the diffuser's tables. */
float largestSpacingMs() noexcept
{
    float largest = 0.0f;

    for (auto spacing : Diffuser::baseDelaysMs)
        largest = juce::jmax (largest, spacing);

    return largest;
}

float largestStereoOffsetMs() noexcept
{
    float largest = 0.0f;

    // The absolute value is taken because the offset is added on one channel and subtracted on the
    // other, so either sign can lengthen some delay.
    for (auto offset : Diffuser::stereoOffsetsMs)
        largest = juce::jmax (largest, std::abs (offset));

    return largest;
}

// An out-of-range stage reads the first or last table entry instead of reading outside the tables.
size_t tableIndex (int stage) noexcept { return static_cast<size_t> (juce::jlimit (0, numStages - 1, stage)); }
} // namespace

float effectiveSpread (const Settings& settings) noexcept
{
    // Example: distance 1.5, spread 0.8, link 1 gives a spacing factor of 1.5. With link 0 it
    // gives 0.8.
    return settings.sizeLink >= 0.5f ? settings.distance : settings.spread;
}

float stageDelayMs (int stage, int channel, const Settings& settings) noexcept
{
    const auto k = tableIndex (stage);
    // With every setting at 1 and table entries B and O for the stage, left = 40 + B + O and right
    // = 40 + B - O.
    return distanceMsPerUnit * settings.distance
         + Diffuser::baseDelaysMs[k] * effectiveSpread (settings)
         + channelSign (channel) * Diffuser::stereoOffsetsMs[k] * settings.stereo;
}

float maximumTimeMs (float distanceMax, float spreadMax, float stereoMax) noexcept
{
    const auto longest = distanceMsPerUnit * distanceMax + largestSpacingMs() * spreadMax + largestStereoOffsetMs() * stereoMax;
    // Rounds up to a multiple of 10 ms so that the last 10 ms grid line sits on the right edge.
    // Example: 437.2 ms gives ceil(43.72) = 44, so 440 ms.
    return std::ceil (longest * 0.1f) * 10.0f;
}

float timeToX (float timeMs, float maximumMs, float width) noexcept
{
    // Negative delays clamp to the left edge. Times beyond maximumMs are not clamped on the right.
    return juce::jmax (0.0f, width * timeMs / maximumMs);
}

Scale Scale::forMaxima (float distanceMax, float spreadMax, float stereoMax) noexcept
{
    Scale scale;
    // Only the time is stored; widths are passed per call, so one Scale serves displays of any
    // size.
    scale.maximumMs = maximumTimeMs (distanceMax, spreadMax, stereoMax);
    return scale;
}

float Scale::stageX (int stage, int channel, const Settings& settings, float width) const noexcept
{
    return timeToX (stageDelayMs (stage, channel, settings), maximumMs, width);
}

juce::RectangleList<float> gridLines (float stepMs, float maximumMs, float width, float height)
{
    juce::RectangleList<float> lines;

    // The negated comparison also rejects a NaN step, and a zero or negative step never reaches
    // the unbounded loop below.
    if (height < 1.0f || ! (stepMs > 0.0f) || maximumMs < stepMs)
        return lines;

    for (int k = 1;; ++k)
    {
        // Each time is computed from k, so no float error builds up across steps. For step 10 and
        // maximum 440, k runs from 1 to 44 and the last line lands at x = width.
        const auto time = stepMs * static_cast<float> (k);

        if (time > maximumMs)
            break;

        // Each line is centred on its time's x, so the final one straddles the right edge.
        lines.addWithoutMerging ({ width * time / maximumMs - 0.3f, 0.0f, 0.6f, height });
    }

    return lines;
}

int activeStages (const Settings& settings) noexcept
{
    // A NaN or infinite value counts as no active stages instead of going through roundToInt.
    if (! std::isfinite (settings.stages))
        return 0;

    // Example: 11.6 rounds to 12 active stages; 30 is clamped to 24.
    return juce::jlimit (0, numStages, juce::roundToInt (settings.stages));
}

std::vector<juce::Rectangle<float>> stageDots (const Scale& scale, const Settings& settings, float width, float height)
{
    std::vector<juce::Rectangle<float>> dots;
    dots.reserve (2 * numStages);

    const auto active = activeStages (settings);
    // Row 0 is the left channel and row 1 the right. For height 19 the rows are at y = 6.46 and
    // 12.54.
    const float rows[] { 0.34f * height, 0.66f * height };

    const auto addStage = [&] (int stage, float diameter)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto x = scale.stageX (stage, channel, settings, width);
            // Each rectangle is centred on the stage's x and on its channel's row.
            dots.emplace_back (x - 0.5f * diameter, rows[channel] - 0.5f * diameter, diameter, diameter);
        }
    };

    // Inactive stages are drawn first, so the larger active dots cover them where they overlap.
    for (int stage = active; stage < numStages; ++stage)
        addStage (stage, 1.1f);

    for (int stage = 0; stage < active; ++stage)
        addStage (stage, 2.0f);

    return dots;
}
} // namespace stageDelayDisplay

//==============================================================================
template <typename T>
SizeVisualiser::Adapter<T>::Adapter (SizeVisualiser& owner, tovik::ParameterBase& parameter)
    : attachment (*parameter.audioParameter, [&owner] (float) { owner.repaint(); }, nullptr)
{
    // In a release build a missing state leaves rawValue null, and read then returns 0.
    jassert (parameter.valueTreeState != nullptr);

    if (parameter.valueTreeState != nullptr)
        rawValue = parameter.valueTreeState->getRawParameterValue (parameter.identifier);

    jassert (rawValue != nullptr);

    // The range end is kept in the adapter's own type: true for the switch, the rounded end for
    // the integer stage count, and the plain end otherwise. getScale reads only the three float
    // maxima.
    if constexpr (std::is_same_v<T, bool>)
        maximum = true;
    else if constexpr (std::is_same_v<T, int>)
        maximum = juce::roundToInt (parameter.audioParameter->getNormalisableRange().end);
    else
        maximum = parameter.audioParameter->getNormalisableRange().end;
}

template <typename T>
float SizeVisualiser::Adapter<T>::read() const noexcept
{
    // A relaxed load is enough because paint needs only the latest value, with no ordering against
    // other data.
    return rawValue != nullptr ? rawValue->load (std::memory_order_relaxed) : 0.0f;
}

//==============================================================================
SizeVisualiser::SizeVisualiser (tovik::ParameterBase& distanceParameter, tovik::ParameterBase& spreadParameter,
                                tovik::ParameterBase& stereoParameter, tovik::ParameterBase& stagesParameter,
                                tovik::ParameterBase& sizeLinkParameter)
    : distance (*this, distanceParameter),
      spread (*this, spreadParameter),
      stereo (*this, stereoParameter),
      stages (*this, stagesParameter),
      sizeLink (*this, sizeLinkParameter)
{
}

SizeVisualiser::SizeVisualiser (ParameterSet& parameters)
    : SizeVisualiser (parameters.distance, parameters.spread, parameters.stereo, parameters.stages, parameters.sizeLink)
{
}

SizeVisualiser::~SizeVisualiser() = default;

stageDelayDisplay::Settings SizeVisualiser::readSettings() const noexcept
{
    // Braced initialisation fills Settings in field order, so this argument order must match the
    // struct.
    return { distance.read(), spread.read(), stereo.read(), stages.read(), sizeLink.read() };
}

const stageDelayDisplay::Scale& SizeVisualiser::getScale() const
{
    // One axis for the whole program: every display shows the same parameters, so the first one's maxima serve all.
    static const auto scale = stageDelayDisplay::Scale::forMaxima (distance.getMaximum(), spread.getMaximum(),
                                                                   stereo.getMaximum());
    return scale;
}

void SizeVisualiser::paint (juce::Graphics& g)
{
    const auto& scheme = tovik::getTovikLookAndFeel (*this).colourScheme;
    const auto foreground = scheme.displayForeground;
    const auto background = scheme.displayBackground;
    const auto outline = scheme.displayOutline;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    g.setColour (background);
    g.fillRect (0.0f, 0.0f, width, height);

    const auto& scale = getScale();
    const auto settings = readSettings();

    // gridLines would return nothing below 1 pixel anyway; this check also skips the two colour
    // changes.
    if (getHeight() >= 1)
    {
        // The 10 ms grid is faint (80% of the way towards the background) and is drawn first. The
        // 100 ms grid at 30% then overdraws every tenth fine line.
        g.setColour (foreground.interpolatedWith (background, 0.8f));
        g.fillRectList (stageDelayDisplay::gridLines (10.0f, scale.maximumMs, width, height));

        g.setColour (foreground.interpolatedWith (background, 0.3f));
        g.fillRectList (stageDelayDisplay::gridLines (100.0f, scale.maximumMs, width, height));
    }

    g.setColour (foreground);

    for (const auto& dot : stageDelayDisplay::stageDots (scale, settings, width, height))
        g.fillEllipse (dot);

    g.setColour (outline);
    // The outline is drawn last so it stays on top of dots and grid lines at the edges.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, width, height), 1.1f);
}
