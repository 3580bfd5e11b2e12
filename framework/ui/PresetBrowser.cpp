/*
 * Shows the preset manager's presets in two lists, with the sources on the left and the chosen
 * source's presets in the middle, plus a column of save, delete and selection buttons. The shared
 * `state` holds the shown source and its presets. Its source-change callback, the manager's
 * current-preset notice and the buttons all end in syncWithSource or updateButtons, which bring
 * the lists and buttons back in step. Delete and save ask first through asynchronous alerts, whose
 * callbacks reach the browser only through a safe pointer. The layout is three flex boxes nested
 * in one row.
 */
#include "framework/ui/PresetBrowser.h"

#include "framework/ui/Alert.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/HostKeys.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "resources/ProductConstants.h"

namespace tovik
{

namespace
{
/** A button's item in a button column. */
juce::FlexItem buttonItem (juce::TextButton& button)
{
    // Each button has a basis and minimum of 100 by 36, and a grow factor of 0 so it never
    // stretches to fill its column.
    return juce::FlexItem (100.0f, 36.0f, button).withMinWidth (100.0f).withMinHeight (36.0f).withFlex (0.0f, 1.0f);
}

/** The answers of the delete and replace questions that go ahead. */
bool isConfirmed (const Alert::Choice& choice) noexcept { return choice.value == 2 || choice.value == 3; }

// The pointers point into `presets` and stay valid only while that vector lives unchanged.
std::vector<const Preset*> pointersTo (const std::vector<Preset>& presets)
{
    std::vector<const Preset*> pointers;
    pointers.reserve (presets.size());

    for (const auto& preset : presets)
        pointers.push_back (&preset);

    return pointers;
}
} // namespace

//==============================================================================
PresetBrowser::PresetBrowser (PresetManager& manager) : presetManager (manager), state (manager)
{
    presetManager.addListener (this);

    // Multi-select is switched off before the resync, so the new source's list starts with a
    // single selection.
    state.onSourceChanged = [this] (Preset::Source)
    {
        if (presetsModel.selectMultiple)
            setSelectMultiple (false);

        syncWithSource();
    };
    // Any selection change refreshes whether Delete is enabled and the Select All text.
    presetsModel.onSelectionChanged = [this] (int) { updateButtons(); };

    // The double click arrives inside the list's own mouse handling, and closing deletes the list: the close is
    // posted, and does nothing if the browser has gone by then.
    presetsModel.onDoubleClick = [this]
    {
        juce::MessageManager::callAsync ([safeBrowser = juce::Component::SafePointer<PresetBrowser> (this)]
                                         {
                                             if (auto* browser = safeBrowser.getComponent(); browser != nullptr && browser->onClose)
                                                 browser->onClose (*browser);
                                         });
    };

    // Each model learns its list before the list adopts it, and both lists use 30-pixel rows.
    for (auto [list, model] : { std::pair<juce::ListBox*, ListBoxModelBase*> { &sourcesList, &sourcesModel },
                                std::pair<juce::ListBox*, ListBoxModelBase*> { &presetsList, &presetsModel } })
    {
        model->listBox = list;
        list->setModel (model);
        list->setRowHeight (30);
        addAndMakeVisible (*list);
    }

    for (auto* button : { &saveButton, &deleteButton, &selectMultipleButton, &selectAllButton })
        addAndMakeVisible (*button);

    // While the browser is open its preset list keeps the keys of a list once it is clicked: the arrows move its
    // selection. A click elsewhere, in the browser or in the editor, must not hand it the keys as the first
    // component that wants them; those stay the host's. Hence the browser is a focus container of its own.
    takesKeys (presetsList);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    deleteButton.onClick = [this] { deleteSelected(); };
    selectMultipleButton.onClick = [this] { setSelectMultiple (! presetsModel.selectMultiple); };
    selectAllButton.onClick = [this] { selectAll(); };
    saveButton.onClick = [this] { showSaveDialog(); };

    saveDeleteColumn.flexDirection = juce::FlexBox::Direction::column;
    saveDeleteColumn.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    saveDeleteColumn.items.add (buttonItem (saveButton), buttonItem (deleteButton));

    selectColumn.flexDirection = juce::FlexBox::Direction::column;
    selectColumn.justifyContent = juce::FlexBox::JustifyContent::flexEnd;
    selectColumn.items.add (buttonItem (selectAllButton), buttonItem (selectMultipleButton));

    buttonColumn.flexDirection = juce::FlexBox::Direction::column;
    buttonColumn.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    buttonColumn.items.add (juce::FlexItem (saveDeleteColumn), juce::FlexItem (selectColumn));

    outerRow.flexDirection = juce::FlexBox::Direction::row;
    outerRow.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    outerRow.items.add (juce::FlexItem (sourcesList).withMinWidth (100.0f).withFlex (1.0f),
                        juce::FlexItem (presetsList).withMinWidth (300.0f).withFlex (2.0f),
                        juce::FlexItem (buttonColumn)
                            .withMinWidth (100.0f)
                            .withMinHeight (220.0f)
                            .withFlex (1.0f)
                            .withMargin ({ buttonColumnMargin[0], buttonColumnMargin[1], buttonColumnMargin[2],
                                           buttonColumnMargin[3] }));
    // This pointer into the row's items is taken after all three items are added; adding another
    // item later could move the array and leave it dangling.
    buttonColumnItem = &outerRow.items.getReference (outerRow.items.size() - 1);

    updateButtonColumns();
    // Even when the flag is already off, this sets the buttons' visibility and text, since only
    // the list setup waits for a change.
    setSelectMultiple (false);

    // The source comes from the current preset itself: a factory preset restored from a host's state or program
    // chunk has no embedded resource behind it, yet it is listed under "Factory".
    const auto initialSource = presetManager.getCurrentPreset().source == Preset::Source::user ? Preset::Source::user
                                                                                                 : Preset::Source::factory;
    // The sources list's row index equals the source's integer value; the same mapping is used
    // throughout.
    const auto initialRow = static_cast<int> (initialSource);

    if (! sourcesList.isRowSelected (initialRow))
        sourcesList.selectRow (initialRow);

    state.setSource (initialSource);
    // Called directly as well, so the lists are filled whether or not setSource fires
    // onSourceChanged.
    syncWithSource();

    // Sets opacity from the background colour and paints once.
    colourChanged();
}

PresetBrowser::~PresetBrowser()
{
    // The listener is removed and the lists drop their models before the members are torn down.
    presetManager.removeListener (this);
    presetsList.setModel (nullptr);
    sourcesList.setModel (nullptr);
}

//==============================================================================
juce::String PresetBrowser::describePresets (const std::vector<const Preset*>& presets)
{
    // A single preset is named; any other count is given as a number, for example three gives "3
    // presets".
    if (presets.size() == 1 && presets.front() != nullptr)
        return "preset '" + presets.front()->name + "'";

    return juce::String (static_cast<juce::int64> (presets.size())) + " presets";
}

void PresetBrowser::setTextIfChanged (juce::Button& button, const juce::String& text)
{
    // Repaints only on an actual change of text.
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

//==============================================================================
void PresetBrowser::setSelectMultiple (bool on)
{
    // The list's mode changes only on a real switch; updateContent then updateSelection reread the
    // rows and reapply the selection for the new mode.
    if (presetsModel.selectMultiple != on)
    {
        presetsModel.selectMultiple = on;
        presetsList.setMultipleSelectionEnabled (on);
        presetsList.setClickingTogglesRowSelection (on);
        presetsList.updateContent();
        presetsModel.updateSelection();
    }

    // In multi-select mode Save is hidden and Select All is shown; updateButtonColumns then
    // collapses the hidden slots.
    saveButton.setVisible (! on);
    setTextIfChanged (selectMultipleButton, on ? "Cancel" : "Select Multiple");
    selectAllButton.setVisible (on);
    updateButtonColumns();
}

void PresetBrowser::updateButtonColumns()
{
    for (auto* column : { &saveDeleteColumn, &selectColumn })
    {
        for (int i = 0; i < column->items.size(); ++i)
        {
            auto& item = column->items.getReference (i);
            const auto visible = item.associatedComponent != nullptr && item.associatedComponent->isVisible();
            // A hidden item's maximum height of 0 takes it out of the layout; a visible one is
            // unlimited.
            item.maxHeight = visible ? static_cast<float> (juce::FlexItem::notAssigned) : 0.0f;
            // Every item but the last gets a bottom gap, so a two-item column has one gap between
            // its buttons.
            item.margin = juce::FlexItem::Margin (0.0f, 0.0f, i < column->items.size() - 1 ? buttonItemMargin[3] : 0.0f, 0.0f);
        }
    }

    // Lays out only the button column, inside the bounds the last full layout gave it; before the
    // first resize those bounds are empty.
    if (buttonColumnItem != nullptr)
        buttonColumn.performLayout (buttonColumnItem->currentBounds);
}

void PresetBrowser::updateButtons()
{
    const auto n = presetsList.getNumSelectedRows();
    const auto count = static_cast<int> (state.presets.size());
    // Recorded here so syncWithSource can compare the count before and after a reload.
    presetsModel.lastReportedRowCount = count;

    deleteButton.setEnabled (n > 0 && state.source == Preset::Source::user);
    selectMultipleButton.setEnabled (state.source == Preset::Source::user);
    // The text flips once every row is selected: 5 of 5 gives "Deselect All", and so does an empty
    // list (0 of 0).
    setTextIfChanged (selectAllButton, n == count ? "Deselect All" : "Select All");
}

void PresetBrowser::syncWithSource()
{
    const auto row = static_cast<int> (state.source);

    if (! sourcesList.isRowSelected (row))
        sourcesList.selectRow (row);

    const auto countBefore = presetsModel.lastReportedRowCount;
    presetsModel.refreshPresetList();

    // When the count is unchanged after the reload, the list is repainted explicitly.
    if (presetsModel.lastReportedRowCount == countBefore)
        presetsList.repaint();

    // Factory presets allow neither deleting nor multi-select, so the mode ends when Factory is
    // shown.
    if (presetsModel.selectMultiple && state.source == Preset::Source::factory)
        setSelectMultiple (false);

    updateButtons();
}

void PresetBrowser::currentPresetChanged (const Preset& preset)
{
    // Multi-select mode ends when the current preset is not a user preset.
    if (preset.source != Preset::Source::user && presetsModel.selectMultiple)
        setSelectMultiple (false);

    const auto row = static_cast<int> (preset.source);

    if (! sourcesList.isRowSelected (row))
        sourcesList.selectRow (row);

    // The source is set before the current preset is selected, so the list shown is that preset's
    // source.
    state.setSource (preset.source);
    presetsModel.selectCurrentPreset();
}

//==============================================================================
void PresetBrowser::selectAll()
{
    const auto count = static_cast<int> (state.presets.size());

    // Toggles between selecting and deselecting all. With 0 rows, 0 selected equals the count, so
    // the call just deselects.
    if (presetsList.getNumSelectedRows() == count)
        presetsList.deselectAllRows();
    else
        presetsList.selectRangeOfRows (0, count - 1, true);
}

void PresetBrowser::deleteSelected()
{
    std::vector<const Preset*> selected;
    const auto rows = presetsList.getSelectedRows();

    // Rows outside the current preset list are skipped; the pointers point into state.presets.
    for (int i = 0; i < rows.size(); ++i)
        if (const auto row = rows[i]; row >= 0 && row < static_cast<int> (state.presets.size()))
            selected.push_back (&state.presets[static_cast<size_t> (row)]);

    if (selected.empty())
        return;

    showDeleteDialog (selected);
}

void PresetBrowser::showDeleteDialog (const std::vector<const Preset*>& presetsToDelete)
{
    // The answer comes later, when the list may have been reloaded and the browser closed: the presets are kept
    // by value and the browser only through a safe pointer.
    std::vector<Preset> confirmed;

    // Copied by value, since the pointers may not survive a reload before the answer comes.
    for (const auto* preset : presetsToDelete)
        if (preset != nullptr)
            confirmed.push_back (*preset);

    Alert::showAlert (*this, "Delete " + describePresets (presetsToDelete) + "?", {},
                      { { "Cancel", 1, false }, { "Delete", 3, false } },
                      [safeBrowser = juce::Component::SafePointer<PresetBrowser> (this), confirmed] (Alert::Choice choice)
                      {
                          if (! isConfirmed (choice))
                              return;

                          // The folder is read when the answer arrives.
                          const auto folder = PresetManager::getUserPresetsFolder();
                          std::vector<Preset> failures;

                          // Files are removed even if the browser has closed; only the follow-up
                          // in the interface needs it.
                          for (const auto& preset : confirmed)
                          {
                              // Factory presets have no file.
                              if (preset.file == juce::File())
                                  continue;

                              // Only preset files inside the user presets folder are ours to delete; a folder that
                              // took a preset's name is never removed.
                              if (! preset.file.isAChildOf (folder) || preset.file.isDirectory() || ! preset.file.deleteFile())
                                  failures.push_back (preset);
                          }

                          auto* browser = safeBrowser.getComponent();

                          if (browser == nullptr)
                              return;

                          // On failure the presets that could not be removed are reported; on full
                          // success multi-select mode ends.
                          if (! failures.empty())
                              Alert::showAlert (*browser, "Error", "Failed to delete " + describePresets (pointersTo (failures)),
                                                { { "OK", 2, false } }, nullptr);
                          else
                              browser->setSelectMultiple (false);

                          // The list is reread in both cases, so deleted files disappear from it.
                          browser->presetsModel.refreshPresetList();
                      });
}

void PresetBrowser::showSaveDialog()
{
    // The current preset's name is offered as the default. An empty optional means no name was
    // given, and nothing is saved then.
    Alert::askForText (*this, "Save Preset", "Name of the user preset:", presetManager.getCurrentPreset().name, "Save",
                       [safeBrowser = juce::Component::SafePointer<PresetBrowser> (this)] (std::optional<juce::String> name)
                       {
                           if (auto* browser = safeBrowser.getComponent(); browser != nullptr && name.has_value())
                               browser->saveAs (*name);
                       });
}

void PresetBrowser::saveAs (const juce::String& name)
{
    // The name is checked first, then an existing file is looked for, and only then is the preset
    // written.
    if (const auto check = PresetManager::checkPresetName (name); check.failed())
    {
        Alert::showAlert (*this, "Cannot save the preset", check.getErrorMessage(), { { "OK", 2, false } }, nullptr);
        return;
    }

    // A file of this name plus the preset extension in the user folder means the save would
    // replace it, so the user is asked first.
    if (PresetManager::getUserPresetsFolder().getChildFile (name + presetFileExtension).exists())
    {
        Alert::showAlert (*this, "Replace preset '" + name + "'?", "A user preset of this name exists already.",
                          { { "Cancel", 1, false }, { "Replace", 3, false } },
                          [safeBrowser = juce::Component::SafePointer<PresetBrowser> (this), name] (Alert::Choice choice)
                          {
                              if (auto* browser = safeBrowser.getComponent(); browser != nullptr && isConfirmed (choice))
                                  browser->writePreset (name);
                          });
        return;
    }

    writePreset (name);
}

void PresetBrowser::writePreset (const juce::String& name)
{
    // When saving fails, the error is shown and the lists are left as they were.
    if (! presetManager.savePreset (name))
    {
        Alert::showAlert (*this, "Error", "Failed to save preset '" + name + "'", { { "OK", 2, false } }, nullptr);
        return;
    }

    // The saved preset is now the current one; when "User" was already shown its list is read again to list it.
    syncWithSource();
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (findKitColour (*this, ThemeColourIds::backgroundColourId));
    g.setColour (findKitColour (*this, ThemeColourIds::mutedColourId));

    // Draws a 0.6-pixel line at the right edge of every row item but the last: one between sources
    // and presets, and one between presets and buttons.
    for (int i = 0; i < outerRow.items.size() - 1; ++i)
    {
        const auto area = outerRow.items.getReference (i).currentBounds;
        g.fillRect (juce::Rectangle<float> (area.getRight() - 0.6f, area.getY(), 0.6f, area.getHeight()));
    }
}

void PresetBrowser::resized()
{
    outerRow.performLayout (getLocalBounds());

    // After the layout, the last selected row is scrolled back into view if it is still selected.
    if (const auto row = presetsList.getLastRowSelected(); row >= 0 && presetsList.isRowSelected (row))
        presetsList.scrollToEnsureRowIsOnscreen (row);
}

void PresetBrowser::colourChanged()
{
    // The browser is opaque only when its background alpha is 255.
    setOpaque (findKitColour (*this, ThemeColourIds::backgroundColourId).getAlpha() == 255);
    repaint();
}

std::unique_ptr<juce::ComponentTraverser> PresetBrowser::createKeyboardFocusTraverser()
{
    struct NoDefaultTraverser : public juce::KeyboardFocusTraverser
    {
        // No default component, so entering the browser's focus container hands the keys to
        // nothing until the list is clicked.
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };

    return std::make_unique<NoDefaultTraverser>();
}

} // namespace tovik
