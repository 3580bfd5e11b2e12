// The plug-in's editor hosted as a DAW shows it: in a real window on the X
// display, driven by real pointer and key events, read back from the screen.

#if SYLVANE_XTEST

#include "host/HostedEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace sylvane::test;

/** JUCE's generic parameter editor, which the plug-in shows today: rows of 40
    pixels, the name in the first 100, the control from 106 or 108. */
class HostedEditor : public HostedEditorTest
{
protected:
    /** The middle of a parameter's row, at x. */
    juce::Point<int> inRow (const juce::String& name, int x) const
    {
        return { x, parameter (name).getParameterIndex() * rowHeight + rowHeight / 2 };
    }

    static constexpr int rowHeight = 40;
};

TEST_F (HostedEditor, OpensInARealWindow)
{
    const auto image = grabEditor();
    ASSERT_GE (image.getWidth(), 300);
    ASSERT_GE (image.getHeight(), 200);

    // The left margin of the name column is the editor's background all the way down.
    for (const int y : { 2, image.getHeight() / 2, image.getHeight() - 3 })
        EXPECT_PIXEL_NEAR (image, 2, y, editorBackground, 2);
}

TEST_F (HostedEditor, HostResizeReachesThePluginsView)
{
    const auto before = window->editor().getBounds();

    window->requestEditorSize (before.getWidth() + 100, before.getHeight() - 100);

    ASSERT_TRUE (pumpUntil ([&] { return window->editor().getWidth() == before.getWidth() + 100
                                      && window->editor().getHeight() == before.getHeight() - 100; },
                            editorEventTimeoutMs))
        << "the host-side editor is " << window->editor().getBounds().toString();

    // The plug-in's view follows: its background shows in the new right part and
    // along the new bottom edge.
    const auto& size = window->editor();
    EXPECT_TRUE (pumpUntil ([&] { return pixelNear (driver.grab (editorOnScreen()), size.getWidth() - 60, 3, editorBackground, 2); },
                            editorEventTimeoutMs));
    const auto image = grabEditor();
    EXPECT_PIXEL_NEAR (image, size.getWidth() - 60, 3, editorBackground, 2);
    EXPECT_PIXEL_NEAR (image, 2, size.getHeight() - 3, editorBackground, 2);
}

TEST_F (HostedEditor, ClickOnASwitchTogglesItsParameter)
{
    auto& link = parameter ("Distance/Spread Link");
    ASSERT_GE (link.getValue(), 0.5f);

    driver.click (toScreen (inRow ("Distance/Spread Link", 140)));
    EXPECT_TRUE (pumpUntil ([&] { return link.getValue() < 0.5f; }, editorEventTimeoutMs)) << link.getValue();
    grabEditor ("-off");

    driver.click (toScreen (inRow ("Distance/Spread Link", 140)));
    EXPECT_TRUE (pumpUntil ([&] { return link.getValue() >= 0.5f; }, editorEventTimeoutMs)) << link.getValue();
}

TEST_F (HostedEditor, DragOnASliderMovesItsParameter)
{
    auto& width = parameter ("Input Width");
    ASSERT_LT (width.getValue(), 0.5f);

    // From the slider's left part to far beyond its right end.
    driver.drag (toScreen (inRow ("Input Width", 130)), toScreen (inRow ("Input Width", 400)));
    EXPECT_TRUE (pumpUntil ([&] { return width.getValue() > 0.99f; }, editorEventTimeoutMs)) << width.getValue();
    grabEditor();
}

TEST_F (HostedEditor, KeyPressReachesTheFocusedControl)
{
    auto& link = parameter ("Distance/Spread Link");
    driver.click (toScreen (inRow ("Distance/Spread Link", 140)));
    ASSERT_TRUE (pumpUntil ([&] { return link.getValue() < 0.5f; }, editorEventTimeoutMs));

    // The click left the switch with the keyboard focus; JUCE's buttons click on Return.
    driver.pressKey (XKeys::returnKey);
    EXPECT_TRUE (pumpUntil ([&] { return link.getValue() >= 0.5f; }, editorEventTimeoutMs)) << link.getValue();
}

} // namespace

#endif
