#pragma once

#include "framework/presets/PresetManager.h"
#include "framework/ui/PresetListModels.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovik
{

//==============================================================================
/** The overlay the top bar opens below itself to browse, load, save and delete presets: the two sources, the
    presets of the selected one, and a column of buttons. It follows every preset change. The top bar makes one
    for each opening and deletes it once it has closed (one that the About panel took the place of, at the next
    opening or with the bar).

    Message thread only.
*/
class PresetBrowser : public TovikComponent<juce::Component>,
                      private PresetManager::Listener
{
public:
    explicit PresetBrowser (PresetManager& manager);
    ~PresetBrowser() override;

    /** Set by the top bar, which closes the browser in it and deletes it once the call has returned. */
    std::function<void (PresetBrowser&)> onClose;

    /** Enters or leaves multi-select mode, where user presets are ticked to be deleted together. */
    void setSelectMultiple (bool on);

    /** Asks whether to delete the presets and, on "Delete", deletes their files. The question is answered later:
        the presets are kept by value, and only files still inside the user presets folder are deleted.
    */
    void showDeleteDialog (const std::vector<const Preset*>& presetsToDelete);

    /** Asks for a name and saves the current state as a user preset under it. */
    void showSaveDialog();

    /** "preset 'Name'" for one preset, else the count followed by " presets" (also for none). */
    [[nodiscard]] static juce::String describePresets (const std::vector<const Preset*>& presets);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** A traverser that offers no default component: the list takes the keys when it is clicked, never for a
        click elsewhere.
    */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    void currentPresetChanged (const Preset& preset) override;

    void syncWithSource();
    void updateButtons();
    void updateButtonColumns();
    void deleteSelected();
    void selectAll();
    void saveAs (const juce::String& name);
    void writePreset (const juce::String& name);

    static void setTextIfChanged (juce::Button& button, const juce::String& text);

    PresetManager& presetManager;
    PresetBrowserState state;

    juce::ListBox sourcesList { {} };
    SourcesListBoxModel sourcesModel { state };
    juce::ListBox presetsList { {} };
    PresetsListBoxModel presetsModel { state };

    juce::TextButton saveButton { "Save" }, deleteButton { "Delete" }, selectMultipleButton { "Select Multiple" },
        selectAllButton { "Select All" };

    juce::FlexBox saveDeleteColumn, selectColumn, buttonColumn, outerRow;
    juce::FlexItem* buttonColumnItem = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace tovik
