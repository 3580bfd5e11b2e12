/*
 * Recolours a logo drawable for a colour scheme's background and text colours. forEachShape visits
 * the drawable and then each child before that child's own children. processLogoColours runs
 * logoFill on each solid fill and logoStroke on each solid stroke, and writes back only a colour
 * that differs. How the greys map depends on isDark, which logoAccent also uses.
 */
#include "framework/ui/Theme.h"

namespace tovik::Theme
{

bool isDark (juce::Colour background) noexcept
{
    return background.getPerceivedBrightness() < 0.5f;
}

juce::Colour logoAccent (juce::Colour background, juce::Colour text) noexcept
{
    return isDark (background) ? background.interpolatedWith (text, 0.4f) : text;
}

namespace
{
/** The logo's greys by their red, green and blue; 0 for any other colour. */
float greyStep (juce::Colour colour) noexcept
{
    // Masks off the alpha, so a grey matches whatever its transparency.
    switch (colour.getARGB() & 0x00ffffffu)
    {
        case 0x111111u: return 0.1f;
        case 0x222222u: return 0.2f;
        case 0x333333u: return 0.3f;
        case 0x444444u: return 0.4f;
        default:        return 0.0f;
    }
}

bool isBlack (juce::Colour colour) noexcept
{
    return (colour.getARGB() & 0x00ffffffu) == 0;
}
} // namespace

std::optional<juce::Colour> logoFill (juce::Colour fill, juce::Colour background, juce::Colour text) noexcept
{
    std::optional<juce::Colour> result;

    if (isBlack (fill))
        result = text.withAlpha (fill.getAlpha());

    // A grey is never black, so at most one of the two checks sets a result. Example: #222222
    // gives t = 0.2 on a light background and 0.3 on a dark one, so on dark backgrounds the greys'
    // order flips and #111111 lands nearest the accent.
    if (auto t = greyStep (fill); t > 0.0f)
    {
        if (isDark (background))
            t = 0.5f - t;

        result = background.interpolatedWith (logoAccent (background, text), t);
    }

    return result;
}

std::optional<juce::Colour> logoStroke (juce::Colour stroke, juce::Colour text) noexcept
{
    if (isBlack (stroke))
        return text.withAlpha (stroke.getAlpha());

    return std::nullopt;
}

namespace
{
void visitChildren (juce::Component& parent, const std::function<void (juce::DrawableShape&)>& function)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (child))
            function (*shape);

        // Recurses into every child, shape or not, so shapes nested inside groups are reached too.
        visitChildren (*child, function);
    }
}
} // namespace

void forEachShape (juce::Drawable& drawable, const std::function<void (juce::DrawableShape&)>& function)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&drawable))
        function (*shape);

    visitChildren (drawable, function);
}

void processLogoColours (juce::Drawable& drawable, juce::Colour background, juce::Colour text)
{
    forEachShape (drawable, [background, text] (juce::DrawableShape& shape)
    {
        if (const auto& fill = shape.getFill(); fill.isColour())
            if (const auto colour = logoFill (fill.colour, background, text); colour && *colour != fill.colour)
                shape.setFill (*colour);

        if (const auto& stroke = shape.getStrokeFill(); stroke.isColour())
            if (const auto colour = logoStroke (stroke.colour, text); colour && *colour != stroke.colour)
                shape.setStrokeFill (*colour);
    });
}

} // namespace tovik::Theme
