#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace sylvane::test
{

/** The window a host keeps its keyboard focus on, as GTK's hosts do: a small input-only child of the host's
    top-level window, beside the plug-in's view rather than around it, so that the keys typed while the pointer is
    over the view still come to the host. It records the key presses the X server delivers to it.

    Opens its own connection to $DISPLAY. X window handles are passed as JUCE peers' native handles. */
class HostKeyWindow
{
public:
    /** Makes the window inside the host's top-level X window and maps it. */
    explicit HostKeyWindow (void* hostWindow);
    ~HostKeyWindow();

    /** Whether the window could be made. */
    [[nodiscard]] bool isReady() const noexcept;

    /** Gives this window the keyboard focus, as the host does when its window is activated. */
    void takeFocus();

    /** Whether the X input focus is on this window. */
    [[nodiscard]] bool hasFocus() const;

    /** Where the X input focus is, for a failure message: this window, a window inside the host window's other
        children (the plug-in's view), the host window, or another window. */
    [[nodiscard]] juce::String describeFocus() const;

    /** The key symbols of the key presses this window received since the last call, in order. */
    [[nodiscard]] std::vector<unsigned long> takeKeysReceived();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace sylvane::test
