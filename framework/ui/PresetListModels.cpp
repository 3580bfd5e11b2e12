/*
 * Holds the browser's shared state and the two list models that read it, and draws each list row.
 * PresetBrowserState keeps the selected source and copies of its presets. The sources model
 * changes the source through setSource, which reloads and reports the change through
 * onSourceChanged. The presets model reads the same vector to give rows, loads a preset on a
 * single click, and keeps the list's selection in step after reloads. Both models hand their rows
 * to ListItemComponent, which takes no clicks itself and draws with the listItemGeometry numbers.
 */
#include "framework/ui/PresetListModels.h"

#include "framework/presets/PresetManager.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "resources/ProductConstants.h"

namespace tovik
{

//==============================================================================
void PresetBrowserState::reload()
{
    // The vector is replaced with fresh copies, so any index or reference taken into presets
    // before a reload may afterwards name a different preset or none.
    presets = presetManager.getPresets (source);
}

void PresetBrowserState::setSource (Preset::Source newSource)
{
    // Clicking the already selected source neither reloads nor calls onSourceChanged.
    if (newSource == source)
        return;

    source = newSource;
    reload();

    if (onSourceChanged)
        onSourceChanged (newSource);
}

//==============================================================================
juce::Component* ListBoxModelBase::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    // JUCE hands back the component it got for this row slot last time. It is reused when it is a
    // ListItemComponent; anything else, including null, is deleted and replaced, and ownership
    // passes back to the list with the return.
    auto* item = dynamic_cast<ListItemComponent*> (existing);

    if (item == nullptr)
    {
        delete existing;
        item = new ListItemComponent (*this);
    }

    // JUCE also asks for slots past the last row to fill the visible area; those get empty text,
    // so a reused item shows nothing there.
    const auto newText = row >= 0 && row < getNumRows() ? getItemText (row) : juce::String();

    // Repaints only when something shown changed, so scrolling and refreshes that leave a row
    // alone do not redraw it.
    if (item->text != newText || item->selected != isRowSelected || item->showCheckbox != selectMultiple)
    {
        item->text = newText;
        item->selected = isRowSelected;
        item->showCheckbox = selectMultiple;
        item->repaint();
    }

    return item;
}

void ListBoxModelBase::selectedRowsChanged (int lastRowSelected)
{
    if (onSelectionChanged)
        onSelectionChanged (lastRowSelected);
}

//==============================================================================
juce::String SourcesListBoxModel::getItemText (int row)
{
    return row >= 0 && row < static_cast<int> (presetSourceNames.size()) ? presetSourceNames[static_cast<size_t> (row)]
                                                                          : juce::String();
}

void SourcesListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // The row index is cast straight to Preset::Source below, so only the two rows that map to a
    // source are accepted and the rows follow that enum's order.
    if (row != 0 && row != 1)
        return;

    if (listBox != nullptr && ! listBox->isRowSelected (row))
        listBox->selectRow (row);

    state->setSource (static_cast<Preset::Source> (row));
}

//==============================================================================
int PresetsListBoxModel::getNumRows()
{
    // Recorded on every call, so lastReportedRowCount always matches what the list was last told.
    lastReportedRowCount = static_cast<int> (state->presets.size());
    return lastReportedRowCount;
}

juce::String PresetsListBoxModel::getItemText (int row)
{
    return row >= 0 && row < static_cast<int> (state->presets.size()) ? state->presets[static_cast<size_t> (row)].name
                                                                       : juce::String();
}

void PresetsListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // Only single clicks load; ticking rows in multi-select mode and the second click of a double
    // click load nothing.
    if (selectMultiple || event.getNumberOfClicks() != 1)
        return;

    if (row >= 0 && row < static_cast<int> (state->presets.size()))
    {
        // Copied out of state->presets first, so loadPreset gets an object that does not live in
        // the vector that reload() replaces.
        auto preset = state->presets[static_cast<size_t> (row)];
        state->presetManager.loadPreset (preset);
    }
}

void PresetsListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (selectMultiple)
        return;

    if (row <= static_cast<int> (state->presets.size()) && onDoubleClick)
        onDoubleClick();
}

void PresetsListBoxModel::updateSelection()
{
    // In multi-select mode nothing starts ticked; otherwise the current preset's row is
    // highlighted.
    if (selectMultiple)
    {
        if (listBox != nullptr)
            listBox->deselectAllRows();
    }
    else
    {
        selectCurrentPreset();
    }
}

int PresetsListBoxModel::findCurrentPresetRow() const
{
    const auto current = state->presetManager.getCurrentPreset();

    // The first row that isSamePresetAs reports as the current preset wins.
    for (size_t i = 0; i < state->presets.size(); ++i)
        if (state->presets[i].isSamePresetAs (current))
            return static_cast<int> (i);

    return -1;
}

void PresetsListBoxModel::selectCurrentPreset()
{
    if (selectMultiple || listBox == nullptr)
        return;

    const auto row = findCurrentPresetRow();

    // isRowSelected is false for -1, so a current preset that is not listed also reaches
    // selectRow. The second test catches a current row that is selected together with others and
    // makes it the only selection.
    if (! listBox->isRowSelected (row) || listBox->getNumSelectedRows() >= 2)
        listBox->selectRow (row);
}

void PresetsListBoxModel::refreshPresetList()
{
    if (listBox == nullptr)
        return;

    if (! selectMultiple)
    {
        state->reload();
        listBox->updateContent();
        selectCurrentPreset();
        return;
    }

    // Ticks are remembered by preset, not by row, because a reload can shift rows. Example: rows 1
    // and 3 ticked as "B" and "D"; after a reload where "D" is gone and a new preset sorts first,
    // only "B" is ticked again, now at row 2.
    std::vector<Preset> ticked;
    const auto selected = listBox->getSelectedRows();

    for (int i = 0; i < selected.size(); ++i)
        if (const auto row = selected[i]; row >= 0 && row < static_cast<int> (state->presets.size()))
            ticked.push_back (state->presets[static_cast<size_t> (row)]);

    state->reload();
    listBox->updateContent();

    juce::SparseSet<int> rows;

    for (const auto& preset : ticked)
    {
        for (size_t i = 0; i < state->presets.size(); ++i)
        {
            if (state->presets[i].isSamePresetAs (preset))
            {
                // The inner loop breaks at the first match, so each remembered preset ticks at
                // most one row.
                rows.addRange ({ static_cast<int> (i), static_cast<int> (i) + 1 });
                break;
            }
        }
    }

    // With sendNotification, selectedRowsChanged runs and onSelectionChanged hears the restored
    // ticks.
    listBox->setSelectedRows (rows, juce::sendNotification);
}

//==============================================================================
ListItemComponent::ListItemComponent (ListBoxModelBase& ownerModel) : model (&ownerModel)
{
    // The list's own row handling gets the clicks, which call listBoxItemClicked and the
    // double-click handler.
    setInterceptsMouseClicks (false, false);
    setPaintingIsUnclipped (true);
}

void ListItemComponent::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (0, getWidth());
    const auto h = getHeight();
    const auto selectionColour = findKitColour (*this, ThemeColourIds::selectionColourId, true);
    const auto selectedTextColour = findKitColour (*this, ThemeColourIds::selectedTextColourId, true);

    // In multi-select mode the selection shows as a filled circle with a tick instead of a row
    // highlight, so the text keeps its normal colour.
    if (showCheckbox)
    {
        const auto circle = listItemGeometry::checkCircle (w, h);
        g.setColour (selectionColour);

        if (selected)
        {
            g.fillEllipse (circle);

            const auto points = listItemGeometry::tickPoints (circle);
            juce::Path tick;
            tick.startNewSubPath (points[0]);
            tick.lineTo (points[1]);
            tick.lineTo (points[2]);

            g.setColour (selectedTextColour);
            g.strokePath (tick, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else
        {
            g.drawEllipse (listItemGeometry::circleOutline (circle), 1.2f);
        }
    }
    else if (selected)
    {
        g.fillAll (selectionColour);
    }

    const auto highlighted = selected && ! showCheckbox;
    g.setColour (highlighted ? selectedTextColour : findKitColour (*this, ThemeColourIds::textColourId, true));
    g.setFont (juce::Font (regularTypeface.get()).withHeight (15.0f));
    g.drawText (text, listItemGeometry::textArea (w, h), juce::Justification::centredLeft, true);
}

//==============================================================================
namespace listItemGeometry
{
    // Example: width 200 and height 30 give a circle at x 169, y 5, whose centre at 179 is the
    // middle of the 42 pixels from 158 to 200.
    juce::Rectangle<float> checkCircle (int width, int height) noexcept
    {
        const auto w = static_cast<float> (juce::jmax (0, width));
        return { w - 31.0f, (static_cast<float> (height) - circleSize) / 2.0f, circleSize, circleSize };
    }

    std::array<juce::Point<float>, 3> tickPoints (juce::Rectangle<float> circle) noexcept
    {
        const auto x = circle.getX();
        const auto y = circle.getY();
        return { juce::Point<float> (x + 5.5f, y + 11.53f), juce::Point<float> (x + 8.47f, y + 14.5f),
                 juce::Point<float> (x + 14.5f, y + 5.5f) };
    }

    juce::Rectangle<float> circleOutline (juce::Rectangle<float> circle) noexcept
    {
        return circle.reduced (0.6f);
    }

    juce::Rectangle<int> textArea (int width, int height) noexcept
    {
        // Example: width 200 gives x 11 and width 178; widths under 22 give zero width.
        return { 11, 0, juce::jmax (0, juce::jmax (0, width) - 22), height };
    }
} // namespace listItemGeometry

} // namespace tovik
