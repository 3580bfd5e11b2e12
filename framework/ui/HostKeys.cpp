/*
 * Marks components with a boolean named property in their property set. leaveKeysToHost walks the
 * tree depth-first, switching keyboard focus off, and stops at marked components, so their
 * subtrees keep their own settings.
 */
#include "framework/ui/HostKeys.h"

namespace tovik
{

namespace
{
const juce::Identifier takesKeysProperty { "takesKeys" };
} // namespace

void takesKeys (juce::Component& component)
{
    component.getProperties().set (takesKeysProperty, true);
}

bool isTakingKeys (const juce::Component& component)
{
    return static_cast<bool> (component.getProperties().getWithDefault (takesKeysProperty, false));
}

void leaveKeysToHost (juce::Component& root)
{
    if (isTakingKeys (root))
        return;

    root.setWantsKeyboardFocus (false);
    root.setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : root.getChildren())
        leaveKeysToHost (*child);
}

} // namespace tovik
