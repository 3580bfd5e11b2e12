#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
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

/** Stands in for a widget class that is not there yet; the factory makes no widget of it. */
class PendingWidget : public juce::Component
{
};

/** Makes the widget of class W for a parameter. Widget classes specialise this next to their definition;
    the primary template makes nothing, so a parameter without a known widget class simply has no widget.
*/
template <typename W>
struct WidgetFactory
{
    template <typename ParameterType>
    static std::unique_ptr<W> create (ParameterType&, const ComponentSettings&)
    {
        return nullptr;
    }
};

//==============================================================================
template <typename P, typename ComponentTrait>
class ParameterWithComponent;

/** A parameter together with its widget factory and one widget per open editor. Message thread only. */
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

        if (auto widget = WidgetFactory<W>::create (*this, settings))
            components.emplace (editor, std::move (widget));
    }

    void destroyComponent (EditorKey editor) override { components.erase (editor); }

    /** The texts and size the widget starts with. */
    const ComponentSettings settings;

private:
    std::unordered_map<EditorKey, std::unique_ptr<W>> components;
};

} // namespace tovik
