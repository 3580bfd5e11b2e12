#include "framework/ui/AudioProcessorEditorBase.h"

#include "framework/parameters/ParameterGroup.h"
#include "framework/ui/VerbLookAndFeel.h"

#include <cmath>

namespace tovik
{

namespace
{
/** Nearest integer, ties to even (the rounding of the design-size rules). */
int roundHalfEven (float value)
{
    return static_cast<int> (std::nearbyint (value));
}

template <typename Function>
void forEachPrivateParameter (ParameterManager& manager, Function&& function)
{
    for (auto* parameter : manager.statePrivateParameters)
        function (*parameter);

    for (auto* parameter : manager.privateParameters)
        function (*parameter);
}
} // namespace

template <typename L>
AudioProcessorEditorBase<L>::AudioProcessorEditorBase (AudioProcessorBase& processorToEdit)
    : TovikComponent<juce::AudioProcessorEditor> (processorToEdit),
      processorBase (processorToEdit)
{
    minDesignSize = designSize;
    maxDesignSize = designSize;
    minimumSize = { 440, 186 };
    maximumSize = { 1800, 759 };
    aspectSize = designSize;
    defaultScale = 1.0f;
    maxContentHeightScale = 1.0f;

    setLookAndFeel (&editorLookAndFeel);
    content.setSize (designSize.width, designSize.height);

    // Read before the limits are set: setting them constrains and stores the editor's current size at once.
    auto& manager = processorBase.parameterManager;
    const auto storedWidth = manager.width.get();
    const auto storedHeight = manager.height.get();

    auto initial = Size { roundHalfEven (static_cast<float> (aspectSize.width) * defaultScale),
                          roundHalfEven (static_cast<float> (aspectSize.height) * defaultScale) };

    if (isUsableStoredSize (storedWidth, storedHeight))
        initial = { storedWidth, storedHeight };

    setResizable (true, true);
    applySizeConstraints();

    // Straight to the component, not through the constrainer: a size the user or the host chose stays as it was.
    setSize (initial.width, initial.height);

    createParameterComponents (manager.productParameterSet->getGroup(), this);
    forEachPrivateParameter (manager, [this] (PrivateParameterBase& parameter) { parameter.createComponent (this); });

    addAndMakeVisible (content);
}

template <typename L>
AudioProcessorEditorBase<L>::~AudioProcessorEditorBase()
{
    setLookAndFeel (nullptr);

    auto& manager = processorBase.parameterManager;
    destroyParameterComponents (manager.productParameterSet->getGroup(), this);
    forEachPrivateParameter (manager, [this] (PrivateParameterBase& parameter) { parameter.destroyComponent (this); });

    // Then `defaultLookAndFeel` hands JUCE's default on, and the look-and-feel and `content` go.
}

template <typename L>
bool AudioProcessorEditorBase<L>::isUsableStoredSize (int width, int height) noexcept
{
    return width > 0 && height > 0 && width <= largestStoredSide && height <= largestStoredSide;
}

template <typename L>
void AudioProcessorEditorBase<L>::applySizeConstraints()
{
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (static_cast<double> (aspectSize.width) / static_cast<double> (aspectSize.height));

    setResizeLimits (minimumSize.width, minimumSize.height, maximumSize.width, maximumSize.height);
}

template <typename L>
int AudioProcessorEditorBase<L>::designHeightForWidth (int width) const
{
    const auto w = static_cast<float> (width);
    const auto w1 = static_cast<float> (minDesignSize.width), h1 = static_cast<float> (minDesignSize.height);
    const auto w2 = static_cast<float> (maxDesignSize.width), h2 = static_cast<float> (maxDesignSize.height);

    if (width < minDesignSize.width)
        return roundHalfEven (h1 / w1 * w);

    if (width > maxDesignSize.width)
        return roundHalfEven (h2 / w2 * w);

    if (minDesignSize.width == maxDesignSize.width)
        return maxDesignSize.height;

    const auto t = (w - w1) / (w2 - w1);
    return roundHalfEven (h1 + (h2 - h1) * t);
}

template <typename L>
float AudioProcessorEditorBase<L>::contentScaleForWidth (int windowWidth) const
{
    const auto designWidth = juce::jmax (juce::jmin (windowWidth, maxDesignSize.width), minDesignSize.width);

    if (windowWidth <= 0 || designWidth <= 0)
        return 0.0f;

    return static_cast<float> (windowWidth) / static_cast<float> (designWidth);
}

template <typename L>
int AudioProcessorEditorBase<L>::contentHeightFor (int windowWidth, int windowHeight) const
{
    const auto designWidth = juce::jmax (juce::jmin (windowWidth, maxDesignSize.width), minDesignSize.width);
    const auto designHeight = designHeightForWidth (designWidth);
    const auto scale = contentScaleForWidth (windowWidth);

    if (scale <= 0.0f)
        return designHeight;

    const auto fitted = juce::jmax (static_cast<int> (static_cast<float> (windowHeight) / scale), designHeight);
    return juce::jmin (fitted, roundHalfEven (static_cast<float> (designHeight) * maxContentHeightScale));
}

template <typename L>
typename AudioProcessorEditorBase<L>::ContentPlacement AudioProcessorEditorBase<L>::contentPlacementFor (int windowWidth,
                                                                                                       int windowHeight) const
{
    ContentPlacement placement;
    placement.designWidth = juce::jmax (juce::jmin (windowWidth, maxDesignSize.width), minDesignSize.width);
    placement.scale = contentScaleForWidth (windowWidth);

    if (placement.scale <= 0.0f || windowHeight <= 0)
        return { 0.0f, 0, placement.designWidth, designHeightForWidth (placement.designWidth) };

    const auto designHeight = designHeightForWidth (placement.designWidth);

    // The sizes the constrainer settles on are whole pixels, so on the aspect ratio the content may come out a
    // fraction of a pixel taller than the window: only a cut of half a pixel or more counts as too short.
    if (designHeight > 0 && juce::roundToInt (static_cast<float> (designHeight) * placement.scale) > windowHeight)
    {
        placement.scale = static_cast<float> (windowHeight) / static_cast<float> (designHeight);
        const auto scaledWidth = static_cast<float> (placement.designWidth) * placement.scale;
        placement.x = juce::jmax (0, juce::roundToInt ((static_cast<float> (windowWidth) - scaledWidth) * 0.5f));
        placement.contentHeight = designHeight;
        return placement;
    }

    placement.contentHeight = contentHeightFor (windowWidth, windowHeight);
    return placement;
}

template <typename L>
void AudioProcessorEditorBase<L>::resized()
{
    const auto windowWidth = getWidth();
    const auto windowHeight = getHeight();
    const auto placement = contentPlacementFor (windowWidth, windowHeight);

    // A window without area (a host may pass one while it hides or tears down the view) has no scale to apply and
    // no size worth keeping: the content and the stored size stay as they were.
    if (! (placement.scale > 0.0f && std::isfinite (placement.scale)) || windowHeight <= 0)
        return;

    content.setTransform (juce::AffineTransform::scale (placement.scale).translated (static_cast<float> (placement.x), 0.0f));
    content.setBounds (content.getX(), content.getY(), placement.designWidth, placement.contentHeight);

    auto& manager = processorBase.parameterManager;
    manager.width.setValue (juce::var (windowWidth));
    manager.height.setValue (juce::var (windowHeight));
}

template class AudioProcessorEditorBase<VerbLookAndFeel>;

} // namespace tovik
