#pragma once

#include "host/DirectViewHost.h"
#include "host/EditorDesign.h"
#include "support/XTestDriver.h"

#include <gtest/gtest.h>

namespace sylvane::test
{

/** Fixture for tests of the plug-in's view in a DirectViewHost on the X display (a host that embeds the view in a
    window of its own, as Ardour does): the view opened at the top left of the window at its design size 740 x 312,
    and an XTest driver. Name the suites "HostedEditor..." (they share the display's pointer).
*/
class DirectViewHostTest : public ::testing::Test
{
protected:
    // The window manager starts beside the tests; the view maps a little after the host window.
    static constexpr int startTimeoutMs = 5000;
    static constexpr int eventTimeoutMs = 2000;

    void SetUp() override
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
        ASSERT_TRUE (pumpUntil ([this] { return driver.hasWindowManager(); }, startTimeoutMs));
        ASSERT_TRUE (host.hasView());
        ASSERT_TRUE (host.open ({ 40, 40 }));
        ASSERT_TRUE (pumpUntil ([this] { return shows (740, 312); }, startTimeoutMs))
            << "the view never showed: " << host.viewSize().toString();
    }

    void TearDown() override { host.close(); }

    /** The host window's client area on screen, where the view lies at the top left. */
    [[nodiscard]] juce::Rectangle<int> windowOnScreen() const
    {
        if (host.nativeWindow() == nullptr)
            return {};

        return { driver.screenPositionOf (host.nativeWindow()).x, driver.screenPositionOf (host.nativeWindow()).y,
                 host.getWidth(), host.getHeight() };
    }

    /** Whether the view has the size and its top-left corner shows the editor's background. */
    bool shows (int width, int height)
    {
        return host.viewSize() == juce::Point<int> (width, height)
            && driver.pixelAt (windowOnScreen().getPosition() + juce::Point<int> (2, 2)) == EditorDesign::lightBackground;
    }

    XTestDriver driver;
    DirectViewHost host;
};

} // namespace sylvane::test
