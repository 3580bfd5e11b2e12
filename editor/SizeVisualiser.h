#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace tovik
{
class ParameterBase;
} // namespace tovik

class ParameterSet;

//==============================================================================
/** The numbers behind the stage-delay display, as pure functions so they can be checked on their own. Times are in
    milliseconds; channel 0 is the left, 1 the right channel.
*/
namespace stageDelayDisplay
{
inline constexpr int numStages = 24;

/** The common delay every stage gets per unit of distance. */
inline constexpr float distanceMsPerUnit = 40.0f;

/** The five values the display follows, as the parameter state holds them (plain values, switches as 0 or 1). */
struct Settings
{
    float distance = 1.0f, spread = 1.0f, stereo = 1.0f, stages = 24.0f, sizeLink = 1.0f;
};

/** The spread that scales the stage spacing: distance's value while the size link is on (0.5 or more). */
[[nodiscard]] float effectiveSpread (const Settings& settings) noexcept;

/** The delay of a stage on a channel, from the diffuser's stage tables: the common delay, the spaced stage delay and
    the stereo offset, added on the left and subtracted on the right. Can be negative for small sizes and a wide
    stereo offset (the diffuser itself holds such a stage at its shortest delay).
*/
[[nodiscard]] float stageDelayMs (int stage, int channel, const Settings& settings) noexcept;

/** The longest delay any stage can reach with the three maxima, rounded up to 10 ms: the display's full width. */
[[nodiscard]] float maximumTimeMs (float distanceMax, float spreadMax, float stereoMax) noexcept;

/** Where a time lies across a display of the width; never left of its left edge. */
[[nodiscard]] float timeToX (float timeMs, float maximumMs, float width) noexcept;

/** The axis of the display, fixed for the whole program: its full time. */
struct Scale
{
    /** Builds the scale for the three maxima. */
    static Scale forMaxima (float distanceMax, float spreadMax, float stereoMax) noexcept;

    /** A stage's x on a channel across a display of the width; never left of its left edge. */
    [[nodiscard]] float stageX (int stage, int channel, const Settings& settings, float width) const noexcept;

    float maximumMs = 0.0f;
};

/** One vertical grid line for every multiple of the step from the step itself up to the maximum time (0.6 wide, the
    display's height); none when the height is below 1 pixel or the maximum is shorter than the step.
*/
[[nodiscard]] juce::RectangleList<float> gridLines (float stepMs, float maximumMs, float width, float height);

/** The dots in the order they are drawn: the inactive stages (1.1 x 1.1), then the active ones (2 x 2), each stage
    on the left row (at 0.34 of the height) and then the right row (at 0.66).
*/
[[nodiscard]] std::vector<juce::Rectangle<float>> stageDots (const Scale& scale, const Settings& settings, float width,
                                                             float height);

/** The active stage count: the stages value rounded, between 0 and 24. */
[[nodiscard]] int activeStages (const Settings& settings) noexcept;
} // namespace stageDelayDisplay

//==============================================================================
/** A passive picture of the diffuser's geometry: a dot per stage and channel at its delay time, the left channel
    above the right one, on a millisecond axis with a 10 ms and a 100 ms grid. Active stages (up to the Stages
    value) are larger.

    Follows distance, spread, stereo, stages and the size link: each change, from the editor or from the host,
    reaches it through a parameter attachment on the message thread and repaints it (a change made on another thread
    only triggers the attachment's asynchronous update there); the values themselves are read from the parameter
    state when it paints. Message thread only.
*/
class SizeVisualiser : public tovik::TovikComponent<juce::Component>,
                       public juce::SettableTooltipClient
{
public:
    /** Binds the display to the five parameters; each must have its JUCE parameter and parameter state. */
    SizeVisualiser (tovik::ParameterBase& distance, tovik::ParameterBase& spread, tovik::ParameterBase& stereo,
                    tovik::ParameterBase& stages, tovik::ParameterBase& sizeLink);

    /** Binds the display to the product's five size and stage parameters. */
    explicit SizeVisualiser (ParameterSet& parameters);

    ~SizeVisualiser() override;

    void paint (juce::Graphics& g) override;

    /** The five values as the parameter state holds them now. */
    [[nodiscard]] stageDelayDisplay::Settings readSettings() const noexcept;

    /** The program's axis: made from the first display's parameter maxima when the first display paints (or asks),
        then kept for every display.
    */
    [[nodiscard]] const stageDelayDisplay::Scale& getScale() const;

private:
    /** One parameter the display follows: a change repaints it; the value is read when it paints. */
    template <typename T>
    class Adapter
    {
    public:
        Adapter (SizeVisualiser& owner, tovik::ParameterBase& parameter);

        [[nodiscard]] float read() const noexcept;

        /** The end of the parameter's range. */
        [[nodiscard]] T getMaximum() const noexcept { return maximum; }

    private:
        juce::ParameterAttachment attachment;
        const std::atomic<float>* rawValue = nullptr;
        T maximum {};
    };

    Adapter<float> distance;
    Adapter<float> spread;
    Adapter<float> stereo;
    Adapter<int> stages;
    Adapter<bool> sizeLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SizeVisualiser)
};
