#pragma once

#include "host/DirectViewHost.h"
#include "host/EditorDesign.h"
#include "support/XTestDriver.h"

#include <gtest/gtest.h>

namespace sylvane::test
{

/** Fixture for tests of the plug-in's view in a DirectViewHost on the X display (a host that embeds the view in a
    window of its own, as Ardour does): the view opened at the top left of the window at its design size 740 x 312,
    and an XTest driver. Name the suites "HostedEditor..." (they share the display's pointer and keyboard focus).
*/
class DirectViewHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
        // The window manager starts beside the tests.
        ASSERT_TRUE (awaitEffect ("a window manager", [this] { return driver.hasWindowManager(); }, "the display's start"));
        ASSERT_TRUE (host.hasView());
        ASSERT_TRUE (host.open ({ 40, 40 }));
        ASSERT_TRUE (awaitEffect ("the view at 740 x 312", [this] { return shows (740, 312); }, "opening the host window"))
            << "the view is " << host.viewSize().toString();
    }

    void TearDown() override { host.close(); }

    /** The host window as the screen shows it. */
    [[nodiscard]] juce::Image shownWindow() const
    {
        return driver.grab (host.nativeWindow(), { host.getWidth(), host.getHeight() });
    }

    /** Whether the view has the size and its top-left corner shows the editor's background. */
    bool shows (int width, int height)
    {
        return host.viewSize() == juce::Point<int> (width, height)
            && driver.pixelAt (host.at ({ 2, 2 })) == EditorDesign::lightBackground;
    }

    /** Clicks at a point of the view and waits until the plug-in has handled the click: it reached the plug-in's
        view, whatever it then does. */
    void click (juce::Point<int> inView)
    {
        const auto handled = driver.pressesHandledInside (host.nativeWindow());
        driver.click (host.at (inView));
        EXPECT_TRUE (awaitEffect ("the plug-in's handling of the press",
                                  [&] { return driver.pressesHandledInside (host.nativeWindow()) > handled; },
                                  driver.lastEvent()));
    }

    XTestDriver driver;
    DirectViewHost host;
};

} // namespace sylvane::test
