#include "framework/ui/TopBar.h"

#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{

void TopBar::paint (juce::Graphics& g)
{
    getTovikLookAndFeel (*this).drawTopBarBackground (g, *this);
}

} // namespace tovik
