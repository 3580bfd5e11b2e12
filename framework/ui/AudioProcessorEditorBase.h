#pragma once

#include "framework/presets/AudioProcessorBase.h"
#include "framework/ui/ScopedDefaultLookAndFeel.h"
#include "framework/ui/TovikComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tovik
{

//==============================================================================
/** The in-house base of a plug-in editor over a look-and-feel class L.

    Every child but the background and JUCE's resize corner lives in `content`, laid out once in design
    coordinates; the window can be resized at a fixed aspect ratio within limits, and each resize only scales
    `content` by a transform. The base owns the editor's look-and-feel (JUCE's default from its opening until a
    newer editor's replaces it), opens at the size the instance stored last, stores every new size that has an area
    in the private parameters `width` and `height`, and makes and destroys this editor's parameter widgets.

    Message thread only.
*/
template <typename L>
class AudioProcessorEditorBase : public TovikComponent<juce::AudioProcessorEditor>
{
public:
    /** Two sides in pixels (design sizes in content coordinates, the others in window pixels). */
    struct Size
    {
        int width = 0, height = 0;
    };

    /** The size the content is designed at, which the editor opens with when the instance has no usable stored size. */
    static constexpr Size designSize { 740, 312 };

    explicit AudioProcessorEditorBase (AudioProcessorBase& processorToEdit);
    ~AudioProcessorEditorBase() override;

    /** Scales `content` to the window and stores the window size; a window without area changes nothing. A derived
        editor's resized() calls this first.
    */
    void resized() override;

    /** The design height for a design width, from the two design sizes. */
    [[nodiscard]] int designHeightForWidth (int width) const;

    /** The scale the window's width sets (window width / design width), and the height `content` is given in a
        window of the given size when the width sets the scale. Pure; contentPlacementFor() says which rule applies.
    */
    [[nodiscard]] float contentScaleForWidth (int windowWidth) const;
    [[nodiscard]] int contentHeightFor (int windowWidth, int windowHeight) const;

    /** Where `content` goes in a window: drawn at `scale`, shifted `x` window pixels right, `designWidth` x
        `contentHeight` in its own coordinates.
    */
    struct ContentPlacement
    {
        float scale = 0.0f;
        int x = 0;
        int designWidth = 0, contentHeight = 0;
    };

    /** The placement resized() applies. Normally the window's width sets the scale and the content starts at the top
        left. A host that sizes the window itself, without asking the constrainer, may make it shorter than the
        content at that scale: then the height sets the scale, so that all of the content shows, centred across.
        Pure.
    */
    [[nodiscard]] ContentPlacement contentPlacementFor (int windowWidth, int windowHeight) const;

    /** The largest side a stored window size may have. A stored size comes from a host's saved state; a side of 0
        or less, or above this, is nonsense and gives the default size.
    */
    static constexpr int largestStoredSide = 16384;

    /** True when a stored window size can be opened at; false for "none" (0) and for nonsense. */
    [[nodiscard]] static bool isUsableStoredSize (int width, int height) noexcept;

protected:
    /** Applies the aspect ratio of `aspectSize` and the resize limits `minimumSize` and `maximumSize` to the editor's
        constrainer; the editor's bounds are constrained at once (JUCE's setResizeLimits does that).
    */
    void applySizeConstraints();

    AudioProcessorBase& processorBase;

    /** Holds every child of the editor except the background and JUCE's resize corner, in design coordinates. */
    juce::Component content;

    /** The editor's own look-and-feel; JUCE's default while this is the newest open editor. */
    L editorLookAndFeel;

    //==============================================================================
    Size minDesignSize, maxDesignSize, minimumSize, maximumSize, aspectSize;
    float defaultScale = 1.0f;
    float maxContentHeightScale = 1.0f;

private:
    // Declared after the look-and-feel, so JUCE's default is handed on before the look-and-feel goes, also when a
    // constructor throws.
    ScopedDefaultLookAndFeel defaultLookAndFeel { editorLookAndFeel };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorBase)
};

} // namespace tovik
