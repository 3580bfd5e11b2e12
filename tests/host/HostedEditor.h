#pragma once

#include "host/HostedPlugin.h"
#include "support/AssertionCapture.h"
#include "support/Snapshot.h"
#include "support/XTestDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace sylvane::test
{

/** A host's top-level window around a hosted plug-in's editor, on the real display,
    as a DAW shows it: the window owns the host-side editor, whose embedded X
    window holds the plug-in's own view. Delete it before the plug-in instance. */
class HostedEditorWindow : public juce::DocumentWindow
{
public:
    HostedEditorWindow (juce::AudioProcessorEditor* editorToOwn, juce::Point<int> topLeft)
        : juce::DocumentWindow ("Sylvane", juce::Colours::black, 0, false),
          hostedEditor (*editorToOwn)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editorToOwn, true);
        setTopLeftPosition (topLeft);
        addToDesktop();
        setVisible (true);
        toFront (true);
    }

    ~HostedEditorWindow() override { clearContentComponent(); }

    /** The host-side editor, which the plug-in's view fills. */
    juce::Component& editor() const { return hostedEditor; }

    /** The window's X window (its peer's native handle), or null before it is on the desktop. */
    void* nativeWindow() const { return getPeer() != nullptr ? getPeer()->getNativeHandle() : nullptr; }

    /** Where the editor sits inside the window's native client area. */
    juce::Point<int> editorPositionInWindow() const { return getLocalPoint (&editor(), juce::Point<int>()); }

    /** Resizes the window so its content gets the size, as a user dragging the
        host window's edge does; the plug-in's constraints then decide. */
    void requestEditorSize (int width, int height) { setContentComponentSize (width, height); }

    void closeButtonPressed() override {}

private:
    juce::Component& hostedEditor;
};

//==============================================================================
// The window manager starts beside the tests; a plug-in's view maps a little
// after the host window.
constexpr int editorStartTimeoutMs = 5000;
constexpr int editorEventTimeoutMs = 2000;

/** Fixture for tests that use the built plug-in's editor like a person: a fresh
    instance with its editor open in a host window on the X display, placed for
    good, with an XTest driver and the capture of host-side JUCE assertions.

    Aim events with toScreen(), read the screen with grabEditor() (also written
    as a PNG) and wait for results with pumpUntil(). Name the suites of such
    tests "HostedEditor..." (tests/CMakeLists.txt runs them one at a time, since
    they share the display's pointer). Set editorBackground to the editor's
    background colour before SetUp() if it is not JUCE's default. */
class HostedEditorTest : public HostedInstance
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
        ASSERT_TRUE (pumpUntil ([this] { return driver.hasWindowManager(); }, editorStartTimeoutMs))
            << "no window manager runs on the display";

        HostedInstance::SetUp();
        ASSERT_TRUE (plugin->hasEditor());

        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<HostedEditorWindow> (editor, juce::Point<int> { 80, 60 });

        ASSERT_TRUE (pumpUntil ([this] { return editorIsOnScreen(); }, editorStartTimeoutMs))
            << "the plug-in's view never showed in " << editorOnScreen().toString();
        ASSERT_TRUE (pumpUntil ([this] { return windowHasSettled(); }, editorStartTimeoutMs))
            << "the host window kept moving: now at " << editorOnScreen().toString();
    }

    void TearDown() override
    {
        window.reset();
        assertions.failOnAssertions();
    }

    /** The editor's area on screen, from where the X server has the host window. */
    juce::Rectangle<int> editorOnScreen() const
    {
        if (window->nativeWindow() == nullptr)
            return {};

        return window->editor().getLocalBounds()
                   + driver.screenPositionOf (window->nativeWindow()) + window->editorPositionInWindow();
    }

    /** Whether the window manager has placed the window for good: it moves the
        window once or twice after it appears (a frame, then JUCE's answer to
        it). JUCE's own idea of the window's place may stay wrong under twm, so
        the X server's is the one that counts. */
    bool windowHasSettled()
    {
        const auto now = editorOnScreen().getPosition();
        const auto time = juce::Time::getMillisecondCounter();

        if (now != lastPosition)
        {
            lastPosition = now;
            lastMoveTime = time;
        }

        return time - lastMoveTime >= settleMs;
    }

    /** A point in the editor's coordinates, on screen. */
    juce::Point<int> toScreen (juce::Point<int> inEditor) const { return editorOnScreen().getPosition() + inEditor; }

    /** Whether most of the editor's area shows the plug-in's background (the
        host's own window is black). */
    bool editorIsOnScreen() const
    {
        const auto area = editorOnScreen();
        return ! area.isEmpty()
            && countPixelsNear (driver.grab (area), area.withZeroOrigin(), editorBackground, 2) > area.getWidth() * area.getHeight() / 4;
    }

    /** The screen as it shows the editor, written as a PNG for a person to open. */
    juce::Image grabEditor (const juce::String& suffix = {}) const
    {
        auto image = driver.grab (editorOnScreen());
        writePng (image, currentTestName() + suffix);
        return image;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name) const
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return *p;

        throw std::runtime_error ("no parameter " + name.toStdString());
    }

    /** The plug-in's background colour: the host window around it is black. */
    juce::Colour editorBackground = juce::LookAndFeel_V4().findColour (juce::ResizableWindow::backgroundColourId);

    static constexpr juce::uint32 settleMs = 200;
    juce::Point<int> lastPosition;
    juce::uint32 lastMoveTime = 0;

    AssertionCapture assertions;
    XTestDriver driver;
    std::unique_ptr<HostedEditorWindow> window;
};

} // namespace sylvane::test
