#pragma once

#include "product/parameters/ParameterKinds.h"

#include <gtest/gtest.h>

namespace sylvane::test
{

/** The text in a knob's value box, as the user reads it. */
inline juce::String shownText (SliderWidget& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child); box != nullptr && box != &knob.label)
            return box->getText();

    ADD_FAILURE() << "the knob has no value box";
    return {};
}

} // namespace sylvane::test
