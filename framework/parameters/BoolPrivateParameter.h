#pragma once

#include "framework/parameters/PrivateParameterBaseTemplate.h"
#include "framework/parameters/NumberReader.h"

namespace tovik
{

//==============================================================================
/** An on/off private parameter with one toggle button per open editor, kept in the per-user settings file: a new
    instance starts from the value last stored there. A click in one editor switches the buttons of every other
    editor without notifying their listeners.
*/
template <typename W>
class BoolPrivateParameter : public PrivateParameterBaseTemplate<bool, W, juce::Button, BoolPrivateParameter<W>>,
                             private juce::Button::Listener
{
public:
    using Base = PrivateParameterBaseTemplate<bool, W, juce::Button, BoolPrivateParameter<W>>;
    using typename Base::WidgetBaseFunction;
    using Base::setValue;

    /** Takes its starting value from the settings file; defaultValue when the file has none. */
    BoolPrivateParameter (juce::String parameterIdentifier,
                          juce::String parameterName,
                          bool defaultValue,
                          WidgetBaseFunction widgetBaseFunction)
        : Base (parameterIdentifier,
                std::move (parameterName),
                SettingsFile::getInstance().getBoolValue (parameterIdentifier, defaultValue),
                std::move (widgetBaseFunction),
                true)
    {
    }

    ~BoolPrivateParameter() override
    {
        this->stopWidgetFollowUps();

        for (auto& [editor, widget] : this->components)
            this->getWidgetBase (*widget).removeListener (this);
    }

    //==============================================================================
    /** Makes the button for the editor; an editor that already has one keeps it. Message thread. */
    void createComponent (EditorKey editor) override
    {
        if (this->components.find (editor) != this->components.end())
            return;

        auto widget = std::make_unique<W>();
        widget->setName (this->name);

        auto& button = this->getWidgetBase (*widget);
        button.setButtonText (this->name);
        button.setClickingTogglesState (true);
        widget->setSize (this->buttonWidth, this->buttonHeight);
        button.addListener (this);
        button.setToggleState (this->value.load(), juce::dontSendNotification);

        this->components.emplace (editor, std::move (widget));
    }

    /** Stops listening to the editor's button and destroys it; nothing when it has none. Message thread. */
    void destroyComponent (EditorKey editor) override
    {
        const auto found = this->components.find (editor);

        if (found == this->components.end())
            return;

        this->getWidgetBase (*found->second).removeListener (this);
        this->components.erase (found);
    }

    [[nodiscard]] juce::var getValue() const override { return juce::var (this->value.load()); }

    /** Sets the value from the plug-in state; open editors' buttons follow. Any thread. */
    void setValue (const juce::var& newValue) override { setValue (NumberReader::readSwitch (newValue), nullptr); }

private:
    void buttonClicked (juce::Button* clicked) override
    {
        W* source = nullptr;

        for (auto& [editor, widget] : this->components)
            if (&this->getWidgetBase (*widget) == clicked)
                source = widget.get();

        setValue (clicked->getToggleState(), source);
    }
};

} // namespace tovik
