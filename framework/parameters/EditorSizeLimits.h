#pragma once

#include <juce_core/juce_core.h>

namespace tovik
{

/** The window sizes the editor can be resized to, in pixels; the stored window size is kept within them. */
struct EditorSizeLimits
{
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 186;
    static constexpr int maximumWidth = 1800;
    static constexpr int maximumHeight = 759;

    static constexpr juce::Range<int> widths() { return { minimumWidth, maximumWidth }; }
    static constexpr juce::Range<int> heights() { return { minimumHeight, maximumHeight }; }
};

} // namespace tovik
