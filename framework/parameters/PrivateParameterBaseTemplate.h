#pragma once

#include "framework/parameters/OwnerGuard.h"
#include "framework/parameters/PrivateParameterBase.h"
#include "framework/parameters/SettingsFile.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tovik
{

//==============================================================================
/** A private parameter that owns one widget per open editor and keeps all of them in step with its value.

    T is the value type, W the widget class, B the class through which a widget is listened to and switched (a
    widget's B part is given by getWidgetBase), D the derived class.

    The value may be set on any thread. The widgets live on the message thread only: a change made on another
    thread reaches them through a task posted to the message thread, which shows the value current when it runs
    and does nothing once the parameter is gone.
*/
template <typename T, typename W, typename B, typename D>
class PrivateParameterBaseTemplate : public PrivateParameterBase
{
public:
    using WidgetBaseFunction = std::function<B& (W&)>;

    PrivateParameterBaseTemplate (juce::String parameterIdentifier,
                                  juce::String parameterName,
                                  T startingValue,
                                  WidgetBaseFunction widgetBaseFunction,
                                  bool keepInSettingsFile)
        : PrivateParameterBase (std::move (parameterIdentifier), std::move (parameterName)),
          value (startingValue),
          getWidgetBase (std::move (widgetBaseFunction)),
          useSettingsFile (keepInSettingsFile)
    {
    }

    ~PrivateParameterBaseTemplate() override { stopWidgetFollowUps(); }

    using PrivateParameterBase::setValue;

    //==============================================================================
    /** Sets the value; source is the widget that caused the change (it is left alone), or nullptr.
        When the parameter is kept in the settings file, any write of the file is done before this returns.
        Any thread.
    */
    void setValue (T newValue, W* source)
    {
        value.store (newValue);

        if (useSettingsFile)
            SettingsFile::getInstance().setValue (identifier, juce::var (newValue));

        auto followUp = [guard = followUpGuard, source]
        {
            guard->withOwner ([source] (PrivateParameterBaseTemplate& parameter) { parameter.updateWidgets (source); });
        };

        if (juce::MessageManager::existsAndIsCurrentThread())
            followUp();
        else
            juce::MessageManager::callAsync (std::move (followUp));
    }

    /** Returns the current value. Any thread. */
    [[nodiscard]] T get() const noexcept { return value.load(); }

    /** Returns the widget made for the editor, or nullptr when it has none. Message thread. */
    [[nodiscard]] W* getComponent (EditorKey editor) const
    {
        const auto found = components.find (editor);
        return found != components.end() ? found->second.get() : nullptr;
    }

    //==============================================================================
    /** The widget's size in design pixels. */
    const int buttonWidth = 27, buttonHeight = 27;

protected:
    /** Makes every task posted by setValue() a no-op from now on; waits for one that is running. The derived
        class calls this first thing in its destructor, before it takes its widgets apart.
    */
    void stopWidgetFollowUps()
    {
        followUpGuard->stop();
    }

    std::atomic<T> value;

    /** One widget per open editor; message thread only. */
    std::unordered_map<EditorKey, std::unique_ptr<W>> components;

    const WidgetBaseFunction getWidgetBase;

    /** True when the value is written to the per-user settings file. */
    const bool useSettingsFile;

private:
    void updateWidgets (W* source)
    {
        for (auto& [editor, widget] : components)
            if (widget.get() != source)
                getWidgetBase (*widget).setToggleState (value.load(), juce::dontSendNotification);
    }

    // Shared with the posted tasks, which may outlive the parameter: a host can restore a state on its own thread
    // and destroy the instance before the message thread gets round to the follow-up.
    const std::shared_ptr<OwnerGuard<PrivateParameterBaseTemplate>> followUpGuard
        = std::make_shared<OwnerGuard<PrivateParameterBaseTemplate>> (*this);
};

} // namespace tovik
