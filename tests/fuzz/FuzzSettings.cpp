// The per-user settings file, read as an instance reads it, then its values put into the private parameters.

#include "FuzzSupport.h"

#include "framework/parameters/SettingsFile.h"
#include "tests/support/SettingsFileProbe.h"

#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    sylvane::fuzz::prepareProcess();
    static VerbAudioProcessor processor;
    // The folder is static, made once per process, and named with the process id, so parallel
    // fuzzing processes don't share a file.
    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sylvane-fuzz-settings-" + juce::String (::getpid()));

    // If creating the folder or writing the file fails, the input is skipped.
    if (! folder.createDirectory() || ! folder.getChildFile ("user.settings").replaceWithData (data, size))
        return 0;

    tovik::SettingsFile settings (folder, "user", ".settings");

    // Results are discarded: the only test is that reading each private parameter's key returns.
    for (auto* parameter : processor.parameterManager.statePrivateParameters)
    {
        (void) settings.getBoolValue (parameter->identifier, false);
        (void) tovik::SettingsFileProbe::containsKey (settings, parameter->identifier);
    }

    return 0;
}
