#pragma once

#include "host/RawModule.h"
#include "support/XTestDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace sylvane::test
{

// The VST3 interfaces have no virtual destructors: objects are released through them, never deleted.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** A host of the kind that sizes the plug-in's window itself: it makes the plug-in's component and edit controller
    straight from the bundle's factory, opens the controller's editor view in a top-level window of its own on the
    X display, and hands any size it likes to the view's onSize() without asking checkSizeConstraint() first (as
    Ardour does when the user drags its window's frame). It serves the view's run loop from JUCE's message loop, so
    pump that to let the plug-in work. Message thread only; one view at a time.

    No window manager manages its window (an override-redirect window): nothing moves it or moves the keyboard focus
    while a test runs, and it takes the focus as it shows.
*/
class DirectViewHost : private Steinberg::IPlugFrame,
                       private Steinberg::Linux::IRunLoop
{
public:
    /** Without a view, the host holds the component and the controller alone, as one that never shows the editor. */
    explicit DirectViewHost (bool makeView = true)
    {
        using namespace Steinberg;

        if (module.getFactory == nullptr || (factory = module.getFactory()) == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        TUID controllerId {};

        if (component->getControllerClassId (controllerId) != kResultOk
            || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller == nullptr || controller->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        if (makeView)
            view = controller->createView (Vst::ViewType::kEditor);
    }

    virtual ~DirectViewHost()
    {
        close();

        if (view != nullptr)
            view->release();

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }

        if (factory != nullptr)
            factory->release();

        for (const auto& fd : eventHandlers)
            juce::LinuxEventLoop::unregisterFdCallback (fd.first);
    }

    /** The plug-in's component and edit controller, connected to each other; null when the bundle gave none. */
    [[nodiscard]] Steinberg::Vst::IComponent* getComponent() const noexcept { return component; }
    [[nodiscard]] Steinberg::Vst::IEditController* getController() const noexcept { return controller; }

    /** Whether the plug-in gave an editor view. */
    [[nodiscard]] bool hasView() const noexcept { return view != nullptr; }

    /** Shows the view in a new window at the screen position, at the size the view asks for. */
    bool open (juce::Point<int> topLeft)
    {
        if (view == nullptr || view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultTrue)
            return false;

        window = std::make_unique<Window>();
        window->setTopLeftPosition (topLeft);
        window->addToDesktop();
        window->setVisible (true);
        window->toFront (true);

        Steinberg::ViewRect size {};
        view->getSize (&size);
        window->setContentComponentSize (juce::jmax (10, size.getWidth()), juce::jmax (10, size.getHeight()));

        view->setFrame (this);
        attached = view->attached (nativeWindow(), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
        return attached;
    }

    void close()
    {
        if (view != nullptr && attached)
        {
            view->removed();
            view->setFrame (nullptr);
        }

        attached = false;
        window.reset();
    }

    /** Gives the window and the view the size, as a host does that sizes its window itself. */
    void forceSize (int width, int height)
    {
        window->setContentComponentSize (width, height);
        Steinberg::ViewRect rect { 0, 0, width, height };
        view->onSize (&rect);
    }

    /** From now on keeps the window at least as large as it is now, as Ardour keeps a plug-in's window at least as
        large as it opened: a smaller request is granted, then, from the loop, the window goes back to the larger of
        the two sizes in each direction and the view is handed that size. */
    void keepAtLeastTheCurrentSize()
    {
        leastSize = { getWidth(), getHeight() };
        sizeGrant.grant = [this]
        {
            if (window == nullptr || view == nullptr)
                return;

            window->setContentComponentSize (grantedSize.getWidth(), grantedSize.getHeight());
            view->onSize (&grantedSize);
            ++sizesGivenBack;
        };
    }

    /** How many times the host has taken its window back to the least size it keeps and handed the view that size. */
    int sizesGivenBack = 0;

    /** The size the view reports. */
    [[nodiscard]] juce::Point<int> viewSize() const
    {
        Steinberg::ViewRect rect {};
        view->getSize (&rect);
        return { rect.getWidth(), rect.getHeight() };
    }

    /** The host window's X window, in which the view lies at the top left. */
    [[nodiscard]] void* nativeWindow() const
    {
        return window != nullptr && window->getPeer() != nullptr ? window->getPeer()->getNativeHandle() : nullptr;
    }

    /** A point of the view, in the host window's X window. */
    [[nodiscard]] WindowPoint at (juce::Point<int> inView) const { return { nativeWindow(), inView }; }

    [[nodiscard]] int getWidth() const { return window != nullptr ? window->area.getWidth() : 0; }
    [[nodiscard]] int getHeight() const { return window != nullptr ? window->area.getHeight() : 0; }

private:
    struct Window : public juce::DocumentWindow
    {
        Window() : juce::DocumentWindow ("Sylvane", juce::Colours::black, 0, false)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&area, false);
        }

        ~Window() override { clearContentComponent(); }

        /** Where the view lies: all of the window. */
        juce::Component area;

        void closeButtonPressed() override {}

        int getDesktopWindowStyleFlags() const override
        {
            return juce::DocumentWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIsTemporary;
        }
    };

    //==============================================================================
    // IPlugFrame: the plug-in asks for a size of its own; this host grants it (and may take it back, above).
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* requester, Steinberg::ViewRect* newSize) override
    {
        if (requester != view || newSize == nullptr || window == nullptr)
            return Steinberg::kInvalidArgument;

        window->setContentComponentSize (newSize->getWidth(), newSize->getHeight());
        view->onSize (newSize);

        // A host that keeps its window at least as large as it opened grants the request, then, from its loop, takes
        // the window back to the least size it keeps and hands the view that size.
        if (! leastSize.isOrigin() && (newSize->getWidth() < leastSize.x || newSize->getHeight() < leastSize.y))
        {
            grantedSize = { 0, 0, juce::jmax (newSize->getWidth(), leastSize.x), juce::jmax (newSize->getHeight(), leastSize.y) };
            sizeGrant.triggerAsyncUpdate();
        }

        return Steinberg::kResultTrue;
    }

    // IRunLoop, served from JUCE's message loop.
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return Steinberg::kInvalidArgument;

        auto& handlers = eventHandlers[fd];

        if (handlers.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int descriptor)
            {
                for (auto* h : eventHandlers[descriptor])
                    h->onFDIsSet (descriptor);
            });

        handlers.push_back (handler);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        for (auto it = eventHandlers.begin(); it != eventHandlers.end();)
        {
            auto& handlers = it->second;
            handlers.erase (std::remove (handlers.begin(), handlers.end(), handler), handlers.end());

            if (handlers.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = eventHandlers.erase (it);
            }
            else
            {
                ++it;
            }
        }

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return Steinberg::kInvalidArgument;

        timers.emplace_back (handler, static_cast<int> (milliseconds));
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.remove_if ([handler] (const TimerCaller& t) { return t.handler == handler; });
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using namespace Steinberg;

        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *object = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // Lives as long as the view it serves: the plug-in's references count for nothing.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    struct TimerCaller : private juce::Timer
    {
        TimerCaller (Steinberg::Linux::ITimerHandler* h, int interval) : handler (h) { startTimer (interval); }
        ~TimerCaller() override { stopTimer(); }
        void timerCallback() override { handler->onTimer(); }

        Steinberg::Linux::ITimerHandler* handler = nullptr;
    };

    //==============================================================================
    RawModule module;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;

    /** Once keepAtLeastTheCurrentSize is called: the least size the window keeps, and the size it goes back to. */
    struct SizeGrant : public juce::AsyncUpdater
    {
        ~SizeGrant() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { if (grant != nullptr) grant(); }
        std::function<void()> grant;
    };

    juce::Point<int> leastSize;
    Steinberg::ViewRect grantedSize {};
    SizeGrant sizeGrant;

    std::unique_ptr<Window> window;
    std::map<int, std::vector<Steinberg::Linux::IEventHandler*>> eventHandlers;
    std::list<TimerCaller> timers;

    JUCE_DECLARE_NON_COPYABLE (DirectViewHost)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

} // namespace sylvane::test
