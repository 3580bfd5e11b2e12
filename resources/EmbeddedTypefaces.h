#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace tovik
{

//==============================================================================
/** The three typefaces of the interface, made from the embedded fonts: one set for the whole plug-in, built the
    first time any of them is used and released when JUCE shuts down (the next use builds them again).

    They are not built while the plug-in's static objects are constructed: making a typeface then calls into
    JUCE's font code before JUCE's own static objects exist. They are in-memory typefaces, which some platforms
    (Linux) do not register under their family names, so they are used through these pointers only.

    Any thread may ask for them; drawing with them is the message thread's business as usual.
*/
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    /** Returns the typefaces, building them first when needed. */
    static const EmbeddedTypefaces& get();

    const juce::Typeface::Ptr regular, bold, icon;

private:
    EmbeddedTypefaces();
    ~EmbeddedTypefaces() override;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypefaces)
};

//==============================================================================
/** Stands for one of the embedded typefaces wherever a juce::Typeface::Ptr is expected. */
class EmbeddedTypeface
{
public:
    using Member = const juce::Typeface::Ptr EmbeddedTypefaces::*;

    constexpr explicit EmbeddedTypeface (Member typefaceMember) noexcept : member (typefaceMember) {}

    /** Returns the typeface, building the set on first use. Keep the returned pointer, not a reference to it. */
    [[nodiscard]] juce::Typeface::Ptr get() const { return EmbeddedTypefaces::get().*member; }

    operator juce::Typeface::Ptr() const { return get(); }

    /** Only for a call on the spot: the typeface lives until JUCE shuts down. */
    juce::Typeface* operator->() const { return (EmbeddedTypefaces::get().*member).get(); }

private:
    Member member;
};

} // namespace tovik
