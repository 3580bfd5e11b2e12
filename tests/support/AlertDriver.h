#pragma once

#include "framework/ui/Alert.h"
#include "support/Await.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace sylvane::test
{

/** Answers the kit's alert panels as a user does: finds the open panel, reads its texts and presses its buttons or
    keys. Each action runs the message loop until the answer has been delivered.
*/
struct AlertDriver
{
    /** Runs the message loop until every message posted so far has been delivered. */
    static void pump() { deliverPostedMessages(); }

    /** Runs the message loop until the condition holds (see lostEventMs); returns the condition. */
    template <typename Condition>
    static bool pumpUntil (Condition&& condition)
    {
        return sylvane::test::pumpUntil (std::forward<Condition> (condition), lostEventMs);
    }

    /** Puts a window on the display in the screen's bottom-right corner: panels need a window that is showing,
        and the hosted-editor tests, which click the screen near its top-left corner, must not hit it. Like a pop-up
        menu, the window is left alone by the window manager, so it moves no other test's keyboard focus.
    */
    static void showOutOfReach (juce::Component& window)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        window.setTopLeftPosition (juce::jmax (screen.getX(), screen.getRight() - window.getWidth() - 10),
                                   juce::jmax (screen.getY(), screen.getBottom() - window.getHeight() - 10));
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    /** The alert panels open now, oldest first. */
    static juce::Array<juce::AlertWindow*> openPanels()
    {
        juce::Array<juce::AlertWindow*> panels;

        if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
            for (int i = manager->getNumModalComponents(); --i >= 0;)
                if (auto* panel = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
                    panels.add (panel);

        return panels;
    }

    /** The newest open panel, after letting a posted one open; null when none opens. */
    static juce::AlertWindow* panel()
    {
        pumpUntil ([] { return ! openPanels().isEmpty(); });
        pump();
        const auto panels = openPanels();
        return panels.isEmpty() ? nullptr : panels.getLast();
    }

    /** Lets the panel's answer arrive: it is deleted once its callback has run. */
    static void awaitAnswer (juce::AlertWindow& window)
    {
        juce::Component::SafePointer<juce::AlertWindow> safeWindow (&window);
        pumpUntil ([&] { return safeWindow == nullptr; });
        pump();
    }

    /** The panel's buttons, left to right. */
    static std::vector<juce::TextButton*> buttons (juce::AlertWindow& window)
    {
        std::vector<juce::TextButton*> found;

        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                found.push_back (button);

        std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        return found;
    }

    static juce::StringArray buttonTexts (juce::AlertWindow& window)
    {
        juce::StringArray texts;

        for (auto* button : buttons (window))
            texts.add (button->getButtonText());

        return texts;
    }

    /** Clicks the button with that text; fails the test when there is none. */
    static void press (juce::AlertWindow& window, const juce::String& text)
    {
        for (auto* button : buttons (window))
        {
            if (button->getButtonText() == text)
            {
                button->triggerClick();
                awaitAnswer (window);
                return;
            }
        }

        ADD_FAILURE() << "no button \"" << text << "\"";
    }

    /** A key press as the panel receives it while it has the focus; true when the panel used it. */
    static bool key (juce::AlertWindow& window, const juce::KeyPress& keyPress)
    {
        const auto used = static_cast<juce::Component&> (window).keyPressed (keyPress);

        if (used)
            awaitAnswer (window);

        return used;
    }

    /** The window's close request (a window manager's close button). */
    static void close (juce::AlertWindow& window)
    {
        static_cast<juce::Component&> (window).userTriedToCloseWindow();
        awaitAnswer (window);
    }
};

} // namespace sylvane::test
