/*
 * Derives the freeze and infinite overlay tints from a colour scheme, each passing through
 * holdTint. The damping and input-meter variants scale the freeze tint's alpha.
 */
#include "editor/WatchedValueTints.h"

namespace watchedValueTints
{

juce::Colour holdTint (juce::Colour schemeTint) noexcept
{
    return schemeTint.withAlpha (static_cast<juce::uint8> (0x17)).withMultipliedSaturation (1.5f);
}

juce::Colour freezeTint (const tovik::ColourScheme& scheme) noexcept
{
    return holdTint (scheme.freezeTint);
}

juce::Colour infiniteTint (const tovik::ColourScheme& scheme) noexcept
{
    return holdTint (scheme.infiniteTint);
}

std::optional<juce::Colour> feedbackTint (const tovik::ColourScheme& scheme, bool freeze, bool infinite) noexcept
{
    // Freeze is tested first, so with both on, Feedback shows the freeze tint.
    if (freeze)
        return freezeTint (scheme);

    if (infinite)
        return infiniteTint (scheme);

    return std::nullopt;
}

juce::Colour dampingTint (const tovik::ColourScheme& scheme) noexcept
{
    return freezeTint (scheme).withMultipliedAlpha (0.9f);
}

juce::Colour inputMeterTint (const tovik::ColourScheme& scheme) noexcept
{
    // Doubling alpha 0x17 (23) gives 46, that is 0x2E.
    return freezeTint (scheme).withMultipliedAlpha (2.0f);
}

} // namespace watchedValueTints
