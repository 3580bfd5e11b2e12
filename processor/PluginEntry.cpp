#include "framework/presets/DataFolder.h"
#include "processor/VerbAudioProcessor.h"

// The VST3 wrapper asks for one processor per instance through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VerbAudioProcessor();
}

// The framework's per-user data folder is named after the maker and the product,
// the names the build gives the plug-in ("Veltrona", "Sylvane").
tovik::ProductNames tovik::getProductNames()
{
    return { JucePlugin_Manufacturer, JucePlugin_Name };
}
