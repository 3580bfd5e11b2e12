#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace tovik
{

//==============================================================================
/** What a parameter's widget starts with. */
struct ComponentSettings
{
    /** The slider's label or a switch's text while off; the parameter's name when empty. */
    juce::String shortName;

    /** A switch's text while on; its off-text when empty. Sliders ignore it. */
    juce::String onText;

    /** The widget's size in design pixels. */
    int widgetWidth = 0, widgetHeight = 0;
};

//==============================================================================
template <typename P, typename ComponentTrait>
class ParameterWithComponent;

/** A parameter together with its widget factory and one widget per open editor; the widgets are the message
    thread's only.

    W is the widget class: a kit widget with a parameter attachment mixin (its `Attachment`, `attachment`,
    `parameter` and `configure`). Each widget is bound to the JUCE parameter through the parameter state, so the
    editor never writes parameter values itself.
*/
template <typename P, typename W, typename W2>
class ParameterWithComponent<P, ParameterTraits::Component<W, W2>> : public P
{
public:
    using Widget = W;

    template <typename Traits>
    ParameterWithComponent (const juce::ParameterID& parameterID,
                            const char* parameterName,
                            ComponentSettings componentSettings,
                            Traits parameterTraits)
        : P (parameterID, parameterName, std::move (parameterTraits)),
          settings (std::move (componentSettings))
    {
    }

    bool hasComponent() const override { return true; }

    juce::Component* getComponent (EditorKey editor) const override { return getWidget (editor); }

    /** Returns the widget made for the editor as its own class, or nullptr when it has none. */
    [[nodiscard]] W* getWidget (EditorKey editor) const
    {
        const auto found = components.find (editor);
        return found != components.end() ? found->second.get() : nullptr;
    }

    /** Makes a widget for the editor; an editor that already has one keeps it. */
    void createComponent (EditorKey editor) override
    {
        if (components.find (editor) != components.end())
            return;

        if (auto widget = createWidget())
            components.emplace (editor, std::move (widget));
    }

    /** Destroys the editor's widget, and with it its attachment; nothing when the editor has none. */
    void destroyComponent (EditorKey editor) override { components.erase (editor); }

    /** Makes a widget bound to this parameter, set up with the widget settings; nullptr while the parameter has
        no parameter state to bind to (the manager gives it one long before any editor exists).
    */
    [[nodiscard]] std::unique_ptr<W> createWidget()
    {
        if (this->valueTreeState == nullptr)
        {
            jassertfalse;
            return nullptr;
        }

        const auto text = settings.shortName.isNotEmpty() ? settings.shortName : this->name;
        const auto alternateText = settings.onText.isNotEmpty() ? settings.onText : text;

        auto widget = std::make_unique<W>();

        if constexpr (std::is_base_of_v<juce::Button, W>)
            widget->setClickingTogglesState (true);

        widget->setName (this->name);
        widget->attachment = std::make_unique<typename W::Attachment> (*this->valueTreeState, this->identifier, *widget);
        widget->parameter = this;
        widget->configure (settings.widgetWidth, settings.widgetHeight, text, alternateText);
        return widget;
    }

    /** The texts and size the widget starts with. */
    const ComponentSettings settings;

private:
    std::unordered_map<EditorKey, std::unique_ptr<W>> components;
};

} // namespace tovik
