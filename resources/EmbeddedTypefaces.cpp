/*
 * Lazily builds one shared set of the three embedded typefaces, regular, bold and icon, and hands
 * it out through get, which takes the lock only until the instance exists.
 */
#include "resources/EmbeddedTypefaces.h"

#include <BinaryData.h>

#include <atomic>
#include <mutex>

namespace tovik
{

namespace
{
    std::atomic<EmbeddedTypefaces*> instance { nullptr };

    // Constant-initialised, so it exists before any static object of the plug-in asks for the typefaces.
    std::mutex creationLock;

    juce::Typeface::Ptr makeTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    }
} // namespace

EmbeddedTypefaces::EmbeddedTypefaces()
    : regular (makeTypeface (BinaryData::PTRootUIVFTweaksNews_ttf, BinaryData::PTRootUIVFTweaksNews_ttfSize)),
      bold (makeTypeface (BinaryData::PTRootUIVFTweaksBold_ttf, BinaryData::PTRootUIVFTweaksBold_ttfSize)),
      icon (makeTypeface (BinaryData::SylvaneIcons_ttf, BinaryData::SylvaneIcons_ttfSize))
{
}

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    const std::lock_guard<std::mutex> lock (creationLock);

    // Only the registered instance clears the pointer, so a later get builds a new set.
    if (instance.load() == this)
        instance.store (nullptr);
}

const EmbeddedTypefaces& EmbeddedTypefaces::get()
{
    if (auto* existing = instance.load())
        return *existing;

    const std::lock_guard<std::mutex> lock (creationLock);

    // Checked again under the lock so that two threads racing past the first load create only one
    // instance.
    if (instance.load() == nullptr)
        instance.store (new EmbeddedTypefaces());

    return *instance.load();
}

} // namespace tovik
