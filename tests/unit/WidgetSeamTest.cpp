/*
 * Checks that a widget class plugs into a product parameter through a specialization of
 * tovik::WidgetFactory. The specialization copies names and sizes from the settings into a
 * recording widget and counts its calls. The test then creates, looks up and destroys widgets for
 * two editor keys, checking that each key keeps its own widget.
 */
#include "product/parameters/ParameterKinds.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
/** A stand-in widget class: it records what the factory gave it. */
struct RecordingWidget : juce::Component
{
    // Filled by the factory below, so the test can see which settings reached the widget.
    juce::String label, onLabel;
    int width = 0, height = 0;
    // Counts factory calls across all widgets; the test resets it before creating any.
    static inline int made = 0;
};
} // namespace

template <>
struct tovik::WidgetFactory<RecordingWidget>
{
    template <typename ParameterType>
    static std::unique_ptr<RecordingWidget> create (ParameterType& parameter, const ComponentSettings& settings)
    {
        auto widget = std::make_unique<RecordingWidget>();
        // An empty short name falls back to the parameter's full name, and an empty on-text falls
        // back to that label.
        widget->label = settings.shortName.isNotEmpty() ? settings.shortName : parameter.name;
        widget->onLabel = settings.onText.isNotEmpty() ? settings.onText : widget->label;
        widget->width = settings.widgetWidth;
        widget->height = settings.widgetHeight;
        widget->setName (parameter.name);
        ++RecordingWidget::made;
        return widget;
    }
};

namespace
{
using RecordedFloat = ProductParameter<FloatTraits, RecordingWidget>;

TEST (WidgetSeam, AWidgetClassPlugsInThroughItsFactory)
{
    RecordedFloat parameter ({ "hiCut", 1 }, "High Cut", { {}, {}, 68, 45 }, FloatTraits (20.0f, 20000.0f, 20000.0f, {}));
    // Two distinct nonzero addresses act as the keys of two editors, and widgets are kept per key.
    const auto* first = reinterpret_cast<tovik::EditorKey> (std::uintptr_t { 0x10 });
    const auto* second = reinterpret_cast<tovik::EditorKey> (std::uintptr_t { 0x20 });
    RecordingWidget::made = 0;

    parameter.createComponent (first);
    auto* widget = parameter.getWidget (first);
    ASSERT_NE (widget, nullptr);
    EXPECT_EQ (widget->label, "High Cut"); // an empty short name shows the full name
    EXPECT_EQ (widget->onLabel, "High Cut");
    EXPECT_EQ (widget->getName(), "High Cut");
    EXPECT_EQ (widget->width, 68);
    EXPECT_EQ (widget->height, 45);
    EXPECT_EQ (parameter.getComponent (first), widget);

    parameter.createComponent (first); // a second request for the same editor keeps the first widget
    EXPECT_EQ (parameter.getWidget (first), widget);

    parameter.createComponent (second);
    EXPECT_NE (parameter.getWidget (second), nullptr);
    EXPECT_NE (parameter.getWidget (second), widget);

    parameter.destroyComponent (second);
    EXPECT_EQ (parameter.getWidget (second), nullptr);
    EXPECT_EQ (parameter.getWidget (first), widget); // the other editor's widget stays
    parameter.destroyComponent (second);             // nothing left to destroy: nothing happens
    // Three create requests allow at most three factory calls. The check does not require the
    // repeated request to skip the factory.
    EXPECT_LE (RecordingWidget::made, 3);
}
} // namespace
