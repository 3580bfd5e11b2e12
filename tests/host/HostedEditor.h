#pragma once

#include "host/HostedPlugin.h"
#include "support/AssertionCapture.h"
#include "support/Snapshot.h"
#include "support/XTestDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace sylvane::test
{

/** A host's top-level window around a hosted plug-in's editor, on the real display,
    as a DAW shows it: the window owns the host-side editor, whose embedded X
    window holds the plug-in's own view. Delete it before the plug-in instance.

    No window manager manages it (an override-redirect window): nothing moves it
    or moves the keyboard focus while a test runs, and it takes the focus as it
    shows, as a host's window does when the user works in it. */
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

    /** A point of the editor, in the window's X window. */
    WindowPoint at (juce::Point<int> inEditor) const { return { nativeWindow(), editorArea().getPosition() + inEditor }; }

    /** Where the editor lies in the window's X window. */
    juce::Rectangle<int> editorArea() const { return getLocalArea (&editor(), editor().getLocalBounds()); }

    /** Resizes the window so its content gets the size, as a user dragging the
        host window's edge does; the plug-in's constraints then decide. */
    void requestEditorSize (int width, int height) { setContentComponentSize (width, height); }

    void closeButtonPressed() override {}

    int getDesktopWindowStyleFlags() const override
    {
        return juce::DocumentWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIsTemporary;
    }

private:
    juce::Component& hostedEditor;
};

//==============================================================================
/** Fixture for tests that use the built plug-in's editor like a person: a fresh
    instance with its editor open in a host window on the X display, with an XTest
    driver and the capture of host-side JUCE assertions.

    Aim events with at(), read the screen with shownEditor() or grabEditor() (also
    written as a PNG) and wait for what events do with awaitEffect(). Name the suites
    of such tests "HostedEditor..." (tests/CMakeLists.txt runs them one at a time,
    since they share the display's pointer and keyboard focus). Set editorBackground
    to the editor's background colour before SetUp() if it is not JUCE's default. */
class HostedEditorTest : public HostedInstance
{
protected:
    /** Counts the times the plug-in has told the host that its values changed. */
    struct HostNotices : private juce::AudioProcessorListener
    {
        explicit HostNotices (juce::AudioProcessor& processorToWatch) : processor (processorToWatch) { processor.addListener (this); }
        ~HostNotices() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++count; }

        juce::AudioProcessor& processor;
        std::atomic<int> count { 0 };
    };

    void SetUp() override
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
        // The window manager starts beside the tests.
        ASSERT_TRUE (awaitEffect ("a window manager", [this] { return driver.hasWindowManager(); }, "the display's start"));

        HostedInstance::SetUp();
        ASSERT_TRUE (plugin->hasEditor());
        notices = std::make_unique<HostNotices> (*plugin);
        ASSERT_TRUE (awaitTheNoticeOfCreation (*notices));

        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<HostedEditorWindow> (editor, juce::Point<int> { 80, 60 });

        ASSERT_TRUE (awaitEffect ("the plug-in's view", [this] { return editorIsOnScreen (*window); }, "opening the host window"));
    }

    void TearDown() override
    {
        window.reset();
        notices.reset();
        assertions.failOnAssertions();
    }

    /** Waits until the host has heard from a new instance of the state it handed the controller at creation. The
        plug-in tells it from its own loop, which runs on a thread of its own until an editor shows (JUCE's VST3
        wrapper on Linux); JUCE's host asserts on a call from a thread other than its own message thread, and copes.
        That assertion is no fault of the editor's: it is forgotten. */
    ::testing::AssertionResult awaitTheNoticeOfCreation (const HostNotices& instanceNotices)
    {
        return awaitNoticeWithNoEditor (instanceNotices, 0, "the instance's creation");
    }

    /** Another instance of the plug-in, created as a host does, once the host has heard its notice of creation. Null
        when it cannot be created; the failure says why. */
    std::unique_ptr<juce::AudioPluginInstance> createAnotherInstance()
    {
        juce::String error;
        auto other = HostedPlugin::create (48000.0, 512, error);

        if (other == nullptr)
        {
            ADD_FAILURE() << error;
            return other;
        }

        const HostNotices otherNotices (*other);
        EXPECT_TRUE (awaitTheNoticeOfCreation (otherNotices));
        return other;
    }

    /** The same for any notice of an instance that shows no editor: waits until the host has had more than the
        count of them, after the cause named. */
    ::testing::AssertionResult awaitNoticeWithNoEditor (const HostNotices& instanceNotices, int count, const juce::String& cause)
    {
        auto result = awaitEffect ("the plug-in's notice", [&] { return instanceNotices.count.load() > count; }, cause);
        assertions.forgetAssertionsAt ("juce_VST3PluginFormat.cpp:3635");
        return result;
    }

    /** A point of the editor, for the driver. */
    WindowPoint at (juce::Point<int> inEditor) const { return window->at (inEditor); }

    /** Clicks at a point of the editor and waits until the plug-in has handled the click: it reached the plug-in's
        view, whatever it then does. */
    void click (juce::Point<int> inEditor)
    {
        const auto handled = driver.pressesHandledInside (window->nativeWindow());
        driver.click (at (inEditor));
        EXPECT_TRUE (awaitEffect ("the plug-in's handling of the press",
                                  [&] { return driver.pressesHandledInside (window->nativeWindow()) > handled; },
                                  driver.lastEvent()));
    }

    /** Clicks at a point of the editor where the click loads a preset, and waits until the plug-in has told the
        host of the new values (a restartComponent, which has the host read them all again). The plug-in tells the
        host from its message loop after the load; with the editor closed, its loop would run on a thread of its own.
        Call it for every click that loads a preset, so that no such notice is on its way when the next one is
        awaited. */
    void clickToLoad (juce::Point<int> inEditor)
    {
        const auto told = notices->count.load();
        click (inEditor);
        EXPECT_TRUE (awaitEffect ("the plug-in telling the host of new values", [&] { return notices->count.load() > told; },
                                  driver.lastEvent()));
    }

    /** Presses at a point of the editor, waits until the plug-in has handled the press, and drags from there to
        another point. */
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        const auto handled = driver.pressesHandledInside (window->nativeWindow());
        driver.drag (at (from), at (to).position);
        EXPECT_TRUE (awaitEffect ("the plug-in's handling of the press",
                                  [&] { return driver.pressesHandledInside (window->nativeWindow()) > handled; },
                                  driver.lastEvent()));
    }

    /** Whether most of the editor's area in the window shows the plug-in's background (the host's own window is
        black). */
    bool editorIsOnScreen (const HostedEditorWindow& w) const
    {
        const auto image = driver.grab (w.nativeWindow(), w.editorArea());
        return image.isValid() && countPixelsNear (image, image.getBounds(), editorBackground, 2) > image.getWidth() * image.getHeight() / 4;
    }

    /** The screen as it shows the editor. */
    juce::Image shownEditor() const { return driver.grab (window->nativeWindow(), window->editorArea()); }

    /** The same, written as a PNG for a person to open. */
    juce::Image grabEditor (const juce::String& suffix = {}) const
    {
        auto image = shownEditor();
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

    AssertionCapture assertions;
    XTestDriver driver;
    std::unique_ptr<HostNotices> notices;
    std::unique_ptr<HostedEditorWindow> window;
};

} // namespace sylvane::test
