#include "framework/ui/Alert.h"

#include "framework/ui/HostFocusReturn.h"
#include "framework/ui/TextButton.h"
#include "framework/ui/TovikLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace tovik
{

int Alert::encode (const ButtonConfig& button) noexcept
{
    // Outside the range the code would not give the value back.
    jassert (isValueInRange (button.value));

    // Unsigned arithmetic: a value outside the range wraps instead of overflowing.
    return static_cast<int> (static_cast<uint32_t> (button.value) * 2u + (button.flag ? 1u : 0u));
}

namespace
{
/** Where the panels open: in an editor, its child that holds the context (the editor itself when it is the
    context), else the context's top-level component. An editor lays its child out at design size and scales it to
    the window by a transform, so a panel inside it is laid out at design size too and scaled with everything else:
    it is never squeezed into a small window, and its own controls never overlap.
*/
juce::Component* findPanelHost (juce::Component& context)
{
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&context);

    if (editor == nullptr)
        editor = context.findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (editor == nullptr)
        return context.getTopLevelComponent();

    for (auto* component = &context; component != editor; component = component->getParentComponent())
        if (component->getParentComponent() == editor)
            return component;

    return editor;
}

/** Builds a panel inside the host, answers through `onResult` with the panel's result, and deletes the panel
    afterwards. The panel is owned here, not by JUCE's modal manager, which would let a panel whose editor was
    deleted under it go undeleted.
*/
void presentPanel (juce::Component& host, std::unique_ptr<juce::AlertWindow> panel,
                   std::function<void (juce::AlertWindow&, int)> onResult)
{
    panel->setEscapeKeyCancels (true);

    // Keys: the panel itself answers Return and Escape (JUCE gives it the focus when it has nothing else to focus),
    // its buttons keep no focus, so the space bar presses none of them, and a text field takes the focus.
    for (auto* child : panel->getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr)
        {
            child->setWantsKeyboardFocus (false);
            child->setMouseClickGrabsKeyboardFocus (false);
        }
    }

    panel->setWantsKeyboardFocus (true);

    // Centred in the host and kept inside it where it fits.
    const auto area = host.getLocalBounds();
    panel->setCentrePosition (area.getCentre());
    panel->setBounds (panel->getBounds().constrainedWithin (area));

    auto owner = std::make_shared<std::unique_ptr<juce::AlertWindow>> (std::move (panel));
    auto& shown = **owner;

    // The panel takes the keys from the host while it is shown; they go back once it is gone.
    auto focusReturn = std::make_shared<HostFocusReturn> (host);

    shown.enterModalState (true,
                            juce::ModalCallbackFunction::create ([owner, onResult = std::move (onResult),
                                                                  focusReturn] (int result) mutable
                                                                 {
                                                                     // The modal manager calls this from its own
                                                                     // message, never from inside the panel.
                                                                     {
                                                                         const auto window = std::move (*owner);

                                                                         if (window != nullptr && onResult)
                                                                             onResult (*window, result);
                                                                     }

                                                                     focusReturn.reset();
                                                                 }),
                            false);

    // A name is typed at once: the field takes the keys, its text selected so that typing replaces it.
    if (auto* field = shown.getTextEditor (Alert::textFieldName))
        field->grabKeyboardFocus();
}

/** A new panel of the kit, already inside the host so that it takes the host's look-and-feel. */
std::unique_ptr<juce::AlertWindow> makePanel (juce::Component& host, juce::Component& context, const juce::String& title,
                                              const juce::String& message, juce::MessageBoxIconType icon)
{
    // An informational panel shows no icon in the kit; a warning keeps its sign.
    const auto shownIcon = icon == juce::MessageBoxIconType::WarningIcon ? icon : juce::MessageBoxIconType::NoIcon;
    auto panel = std::make_unique<juce::AlertWindow> (title, message, shownIcon, &context);
    host.addChildComponent (*panel);
    panel->sendLookAndFeelChange();

    // Its corners are rounded, and it is framed like the kit's buttons: the panel's surface may be the colour of
    // the editor behind it.
    panel->setOpaque (false);
    panel->setColour (juce::AlertWindow::outlineColourId, findKitColour (*panel, TextButton::outlineColourId, true));
    return panel;
}

//==============================================================================
/** One alert: waits for the message loop, then shows its panel, and deletes itself once it has shown it (or
    answered for a context that is gone).
*/
class PanelAlert : private juce::AsyncUpdater
{
public:
    PanelAlert (juce::Component& context, juce::MessageBoxIconType iconTypeToUse, juce::String titleToShow,
                juce::String messageToShow, std::unique_ptr<juce::ModalComponentManager::Callback> callbackToUse,
                std::vector<std::pair<juce::String, int>> encodedButtons)
        : iconType (iconTypeToUse),
          title (std::move (titleToShow)),
          message (std::move (messageToShow)),
          modalCallback (std::move (callbackToUse)),
          buttons (std::move (encodedButtons)),
          contextComponent (&context)
    {
    }

    void post() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override
    {
        std::unique_ptr<PanelAlert> deleter (this);
        auto* context = contextComponent.getComponent();
        auto* host = context != nullptr ? findPanelHost (*context) : nullptr;

        // Nowhere to show it: the safe answer is the first button, as for Escape.
        if (host == nullptr || ! host->isShowing())
        {
            if (modalCallback != nullptr)
                modalCallback->modalStateFinished (buttons.front().second);

            return;
        }

        auto panel = makePanel (*host, *context, title, message, iconType);

        // No letter shortcuts: JUCE's own two-button panel gives the second button Escape and its first letter,
        // which would answer "Delete" to Escape. Return presses the first button, the default.
        for (size_t i = 0; i < buttons.size(); ++i)
            panel->addButton (juce::translate (buttons[i].first), Alert::firstButtonResult + static_cast<int> (i),
                              i == 0 ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress());

        std::shared_ptr<juce::ModalComponentManager::Callback> callback (std::move (modalCallback));
        presentPanel (*host, std::move (panel), [callback, codes = buttons] (juce::AlertWindow&, int result)
                      {
                          const auto index = Alert::buttonIndexForResult (result, static_cast<int> (codes.size()));

                          if (callback != nullptr)
                              callback->modalStateFinished (codes[static_cast<size_t> (index)].second);
                      });
    }

    const juce::MessageBoxIconType iconType;
    const juce::String title, message;
    std::unique_ptr<juce::ModalComponentManager::Callback> modalCallback;
    const std::vector<std::pair<juce::String, int>> buttons;
    juce::Component::SafePointer<juce::Component> contextComponent;
};
} // namespace

//==============================================================================
void Alert::showAlert (juce::Component& context, const juce::String& title, const juce::String& message,
                       const std::vector<ButtonConfig>& buttons, std::function<void (Choice)> callback)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (! buttons.empty());

    std::vector<std::pair<juce::String, int>> encoded;
    encoded.reserve (buttons.size());

    for (const auto& button : buttons)
        encoded.emplace_back (button.text, encode (button));

    if (encoded.empty())
        encoded.emplace_back (juce::translate ("OK"), 0);

    std::unique_ptr<juce::ModalComponentManager::Callback> modalCallback (
        juce::ModalCallbackFunction::create ([callback = std::move (callback)] (int code)
                                             {
                                                 if (callback)
                                                     callback (decode (code));
                                             }));

    auto* alert = new PanelAlert (context, juce::MessageBoxIconType::InfoIcon, title, message, std::move (modalCallback),
                                  std::move (encoded));
    alert->post();
}

void Alert::askForText (juce::Component& context, const juce::String& title, const juce::String& message,
                        const juce::String& initialText, const juce::String& confirmText,
                        std::function<void (std::optional<juce::String>)> callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::MessageManager::callAsync ([safeContext = juce::Component::SafePointer<juce::Component> (&context), title,
                                      message, initialText, confirmText, callback = std::move (callback)]
                                     {
                                         auto* contextComponent = safeContext.getComponent();
                                         auto* host = contextComponent != nullptr ? findPanelHost (*contextComponent) : nullptr;

                                         if (host == nullptr || ! host->isShowing())
                                         {
                                             if (callback)
                                                 callback (std::nullopt);

                                             return;
                                         }

                                         auto panel = makePanel (*host, *contextComponent, title, message,
                                                                 juce::MessageBoxIconType::NoIcon);
                                         panel->addTextEditor (textFieldName, initialText);

                                         // The field in the colours of the kit's controls, not JUCE's own.
                                         if (auto* field = panel->getTextEditor (textFieldName))
                                         {
                                             const auto kitColour = [&] (int colourId)
                                             { return findKitColour (*panel, colourId, true); };
                                             field->setColour (juce::TextEditor::backgroundColourId, kitColour (juce::TextButton::buttonColourId));
                                             field->setColour (juce::TextEditor::textColourId, kitColour (juce::TextButton::textColourOffId));
                                             field->setColour (juce::TextEditor::outlineColourId, kitColour (TextButton::outlineColourId));
                                             field->setColour (juce::TextEditor::focusedOutlineColourId, kitColour (TextButton::outlineColourId));
                                             field->setColour (juce::TextEditor::highlightColourId,
                                                               kitColour (juce::TextButton::textColourOffId).withAlpha (0.25f));
                                             field->applyColourToAllText (kitColour (juce::TextButton::textColourOffId));
                                         }
                                         panel->addButton (confirmText, firstButtonResult,
                                                           juce::KeyPress (juce::KeyPress::returnKey));
                                         panel->addButton (juce::translate ("Cancel"), firstButtonResult + 1);

                                         presentPanel (*host, std::move (panel),
                                                       [callback] (juce::AlertWindow& window, int result)
                                                       {
                                                           if (! callback)
                                                               return;

                                                           // Only the confirming button confirms: Escape
                                                           // and closing give other results.
                                                           if (result == firstButtonResult)
                                                               callback (window.getTextEditorContents (textFieldName));
                                                           else
                                                               callback (std::nullopt);
                                                       });
                                     });
}

} // namespace tovik
