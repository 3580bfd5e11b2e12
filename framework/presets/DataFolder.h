#pragma once

#include <juce_core/juce_core.h>

namespace tovik
{
/** The maker's and the product's names, as the product hands them to the framework. */
struct ProductNames
{
    juce::String maker, product;
};

/** Defined by the product, declared here, so that the framework gets the names without including the product. */
ProductNames getProductNames();

/** The per-user data folder: the user's music folder, then the maker's name,
    then the product's (getProductNames()). It holds the user presets, the
    settings and the local manual. Not created here. */
juce::File getDataFolder();
} // namespace tovik
