#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik::about
{

// What the About panel says and where its links lead, and the numbers of its wave background: pure functions (or
// plain reads of the system) so they can be checked on their own.

//==============================================================================
// Texts

/** The plug-in's version and build: "1.0 (196)". */
[[nodiscard]] juce::String getVersionText();

/** The plug-in format: "VST3", the only one this plug-in is built as. */
[[nodiscard]] juce::String getFormatName();

/** The operating system the plug-in was built for: "Linux", "macOS", "Windows", "BSD" or "Unknown". */
[[nodiscard]] juce::String getOperatingSystemLabel();

/** The processor architecture the plug-in was built for, such as "x86-64". */
[[nodiscard]] juce::String getArchitectureLabel();

/** The version label's two lines: "Version 1.0 (196)" and format, system and architecture, " · " between them. */
[[nodiscard]] juce::String getVersionLabelText();

/** The notice of rights under the version. */
[[nodiscard]] juce::String getNoticeText();

//==============================================================================
// Links

/** The maker's web site. */
[[nodiscard]] juce::String getWebAddress();

/** The web site without its scheme prefix ("https://"): the web button's name and text. */
[[nodiscard]] juce::String getWebButtonName();

/** The address support mail goes to. */
[[nodiscard]] juce::String getSupportAddress();

/** The device line of the support mail from what the system offers, best first: JUCE's device description, the
    firmware's maker and model (DMI), the processor's model name from a /proc/cpuinfo text, and "Unknown device"
    when none holds anything. Each piece is trimmed and kept to one line, so the line is never empty and never
    breaks the mail's layout.
*/
[[nodiscard]] juce::String describeDevice (const juce::String& juceDescription, const juce::String& dmiVendor,
                                           const juce::String& dmiProduct, const juce::String& cpuInfo);

/** describeDevice over what this machine offers (on Linux /sys/class/dmi/id and /proc/cpuinfo). */
[[nodiscard]] juce::String getDeviceDescription();

/** The support mail's body: room to write above, then the device, system and plug-in lines between dashes. */
[[nodiscard]] juce::String supportMailBody (const juce::String& device, const juce::String& operatingSystem);

/** The "mailto:" address of a support mail with its subject and body. */
[[nodiscard]] juce::URL supportMailUrl (const juce::String& device, const juce::String& operatingSystem);

/** What "User Manual" opens: the local manual's file URL when the file exists in the data folder, else the
    download address.
*/
[[nodiscard]] juce::URL userManualUrlFor (const juce::File& dataFolder);

//==============================================================================
// Wave background

/** Number of points of each wave for a panel of the width drawn at the pixel scale: one per two physical pixels,
    rounded up.
*/
[[nodiscard]] int wavePointCount (float pixelScale, float width) noexcept;

/** Height of wave line i (0 to 19) as a fraction of the panel's height: 0 for the first. */
[[nodiscard]] float waveAmplitude (int line) noexcept;

/** The wave's shape, 0 to 1, at t (0 to 1) for a frequency factor f above 0: a sum of three smoothed triangle waves. */
[[nodiscard]] float waveNoise (float t, float f) noexcept;

/** The area the panel's columns are laid out in. */
[[nodiscard]] juce::Rectangle<int> contentArea (int width, int height) noexcept;

} // namespace tovik::about
