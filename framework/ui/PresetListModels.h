#pragma once

#include "framework/presets/Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace tovik
{

class PresetManager;

//==============================================================================
/** What both lists of the preset browser share: the selected source and its presets. */
class PresetBrowserState
{
public:
    explicit PresetBrowserState (PresetManager& manager) : presetManager (manager) {}

    /** Told each change of the selected source. */
    std::function<void (Preset::Source)> onSourceChanged;

    /** The presets of the selected source, in the manager's order. */
    std::vector<Preset> presets;

    /** The selected source. */
    Preset::Source source = Preset::Source::factory;

    /** Reads the presets of the source again (the user presets from disk). */
    void reload();

    /** Selects another source, reloads and tells onSourceChanged; nothing when it is the selected one. */
    void setSource (Preset::Source newSource);

    PresetManager& presetManager;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetBrowserState)
};

//==============================================================================
/** A list model of the browser: rows are drawn by list items, and selection changes are passed on. */
class ListBoxModelBase : public juce::ListBoxModel
{
public:
    /** Told the last selected row after each change of the selection. */
    std::function<void (int)> onSelectionChanged;

    /** The list this model serves. */
    juce::ListBox* listBox = nullptr;

    /** Rows are ticked instead of highlighted (only the presets list sets it). */
    bool selectMultiple = false;

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** The text of a row. */
    virtual juce::String getItemText (int row) = 0;

    /** Makes the list's selection follow the model; nothing by default. */
    virtual void updateSelection() {}
};

//==============================================================================
/** The two sources, "Factory" and "User". */
class SourcesListBoxModel : public ListBoxModelBase
{
public:
    explicit SourcesListBoxModel (PresetBrowserState& browserState) : state (&browserState) {}

    int getNumRows() override { return 2; }
    juce::String getItemText (int row) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    PresetBrowserState* state;
};

//==============================================================================
/** The presets of the selected source. */
class PresetsListBoxModel : public ListBoxModelBase
{
public:
    explicit PresetsListBoxModel (PresetBrowserState& browserState) : state (&browserState) {}

    /** Told a double click on a row. */
    std::function<void()> onDoubleClick;

    int getNumRows() override;
    juce::String getItemText (int row) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void updateSelection() override;

    /** Reloads the presets; keeps the ticked presets ticked in multi-select mode, else selects the current one. */
    void refreshPresetList();

    /** Selects the current preset's row alone (none when it is not listed); nothing in multi-select mode. */
    void selectCurrentPreset();

    /** The row of the current preset, or -1. */
    [[nodiscard]] int findCurrentPresetRow() const;

    /** The row count last reported to the list. */
    int lastReportedRowCount = 0;

private:
    PresetBrowserState* state;
};

//==============================================================================
/** One row of a browser list: its text, highlighted when selected, or with a tick circle in multi-select mode.
    It takes no mouse clicks, so they reach the list's own row handling.
*/
class ListItemComponent : public juce::Component
{
public:
    explicit ListItemComponent (ListBoxModelBase& ownerModel);

    void paint (juce::Graphics& g) override;

    ListBoxModelBase* model;
    juce::String text;
    bool selected = false;
    bool showCheckbox = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListItemComponent)
};

//==============================================================================
/** The list item's drawing, as numbers. */
namespace listItemGeometry
{
    /** Side of the tick circle. */
    inline constexpr float circleSize = 20.0f;

    /** The tick circle: 20 x 20, centred in a 42-pixel strip at the right. */
    [[nodiscard]] juce::Rectangle<float> checkCircle (int width, int height) noexcept;

    /** The tick's three points inside the circle's box. */
    [[nodiscard]] std::array<juce::Point<float>, 3> tickPoints (juce::Rectangle<float> circle) noexcept;

    /** The outline of an unticked circle: inset by half its 1.2-pixel stroke. */
    [[nodiscard]] juce::Rectangle<float> circleOutline (juce::Rectangle<float> circle) noexcept;

    /** Where the text goes: 11 pixels in from both sides. */
    [[nodiscard]] juce::Rectangle<int> textArea (int width, int height) noexcept;
} // namespace listItemGeometry

} // namespace tovik
