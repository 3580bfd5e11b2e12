#pragma once

#include "support/AssertionCapture.h"
#include "support/Await.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace sylvane::test
{

/** Fixture for editor tests: any JUCE assertion raised during the test fails it,
    and snapshot() renders a component to a PNG in the build tree for a person to
    open. Probe the image with EXPECT_PIXEL_NEAR / countPixelsNear, never against
    a whole reference image.

    A test that means to raise an assertion takes it with assertions.take(). A
    fixture deriving from this one calls EditorTest::TearDown() from its own. */
class EditorTest : public ::testing::Test
{
protected:
    void TearDown() override { assertions.failOnAssertions(); }

    /** Renders the component at the scale and writes it as
        <Suite.Test><suffix>[-scale2].png; returns the image. */
    juce::Image snapshot (juce::Component& component, float scale = 1.0f, const juce::String& suffix = {})
    {
        auto image = renderComponent (component, scale);
        auto name = currentTestName() + suffix;

        if (! juce::approximatelyEqual (scale, 1.0f))
            name << "-scale" << juce::String (scale);

        writePng (image, name);
        return image;
    }

    AssertionCapture assertions;
};

} // namespace sylvane::test
