/*
 * Supplies the about panel's texts, links and wave shapes as free functions. The version, format,
 * system and architecture labels come from build macros and are joined into the label and mail
 * texts. The device description falls back through several sources, each cleaned by oneLine. The
 * support mail and user manual URLs are built from the product constants. The wave functions are
 * pure arithmetic that the panel's paint calls for every line.
 */
#include "framework/ui/AboutContent.h"

#include "framework/presets/DataFolder.h"
#include "resources/SharedConstants.h"

#include <cmath>

namespace tovik::about
{

namespace
{
const juce::String buildNumber { "196" };
// Separates format, system and architecture in the second label line.
const juce::String middleDot { juce::CharPointer_UTF8 (" \xc2\xb7 ") };

/** One trimmed line of at most a sensible length: firmware strings are outside input. */
juce::String oneLine (const juce::String& text)
{
    constexpr int maximumLength = 200;
    juce::String line;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Control characters below 0x20 and DEL become spaces. For example, "ACME\tBox\n" becomes
        // "ACME Box".
        line += juce::String::charToString (c < 0x20 || c == 0x7f ? static_cast<juce::juce_wchar> (' ') : c);
    }

    // The text is trimmed again after the 200-character cut, so a cut that lands after a space
    // leaves no trailing space.
    return line.trim().substring (0, maximumLength).trim();
}

juce::String readFirstLine (const juce::File& file)
{
    // A missing file gives empty text, which makes describeDevice move on to its next source.
    if (! file.existsAsFile())
        return {};

    juce::StringArray lines;
    file.readLines (lines);
    return lines.isEmpty() ? juce::String() : lines[0];
}
} // namespace

juce::String getVersionText()
{
    // A version string "1.2.0" gives "1.2.0 (196)".
    return juce::String (JucePlugin_VersionString) + " (" + buildNumber + ")";
}

juce::String getFormatName()
{
    return "VST3";
}

// The label is chosen at compile time from the platform macros, and any other platform gives
// "Unknown".
juce::String getOperatingSystemLabel()
{
   #if JUCE_MAC
    return "macOS";
   #elif JUCE_WINDOWS
    return "Windows";
   #elif JUCE_LINUX
    return "Linux";
   #elif JUCE_BSD
    return "BSD";
   #else
    return "Unknown";
   #endif
}

juce::String getArchitectureLabel()
{
   #if JUCE_INTEL && JUCE_64BIT
    return "x86-64";
   #elif JUCE_INTEL
    return "x86";
   #elif JUCE_ARM && JUCE_64BIT
    return "arm64";
   #elif JUCE_ARM
    return "arm";
   #else
    return "Unknown";
   #endif
}

juce::String getVersionLabelText()
{
    // Gives two lines: the version, then format, system and architecture joined by the middle dot.
    return "Version " + getVersionText() + "\n" + getFormatName() + middleDot + getOperatingSystemLabel() + middleDot
         + getArchitectureLabel();
}

juce::String getNoticeText()
{
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + getProductNames().maker + ". All rights reserved.";
}

//==============================================================================
juce::String getWebAddress()
{
    return JucePlugin_ManufacturerWebsite;
}

juce::String getWebButtonName()
{
    const auto address = getWebAddress();
    const juce::URL url (address);
    return url.getScheme().isNotEmpty() ? address.replace (url.getScheme() + "://", {}) : address;
}

juce::String getSupportAddress()
{
    return JucePlugin_ManufacturerEmail;
}

juce::String describeDevice (const juce::String& juceDescription, const juce::String& dmiVendor,
                             const juce::String& dmiProduct, const juce::String& cpuInfo)
{
    // The first non-empty source wins: the JUCE description, then the DMI vendor and product, then
    // the cpuinfo model name, then "Unknown device".
    if (const auto description = oneLine (juceDescription); description.isNotEmpty())
        return description;

    const auto vendor = oneLine (dmiVendor);
    const auto product = oneLine (dmiProduct);

    if (vendor.isNotEmpty() || product.isNotEmpty())
        return (vendor + " " + product).trim();

    // The key before the first colon must trim to "model name". For example, "model name\t: Foo
    // CPU" gives "Foo CPU". The first match that is not empty is returned.
    for (const auto& line : juce::StringArray::fromLines (cpuInfo))
        if (line.upToFirstOccurrenceOf (":", false, false).trim() == "model name")
            if (const auto model = oneLine (line.fromFirstOccurrenceOf (":", false, false)); model.isNotEmpty())
                return model;

    return "Unknown device";
}

juce::String getDeviceDescription()
{
   #if JUCE_LINUX || JUCE_BSD
    const juce::File dmi ("/sys/class/dmi/id");
    return describeDevice (juce::SystemStats::getDeviceDescription(), readFirstLine (dmi.getChildFile ("sys_vendor")),
                           readFirstLine (dmi.getChildFile ("product_name")),
                           juce::File ("/proc/cpuinfo").loadFileAsString());
   #else
    // The CPU model, as the one line of /proc/cpuinfo that the last fallback reads.
    return describeDevice (juce::SystemStats::getDeviceDescription(), {}, {},
                           "model name: " + juce::SystemStats::getCpuModel());
   #endif
}

juce::String supportMailBody (const juce::String& device, const juce::String& operatingSystem)
{
    juce::StringArray lines;
    lines.add ("Device: " + device);
    lines.add ("OS: " + operatingSystem);
    lines.add (getProductNames().product + " (" + getFormatName() + ", " + getArchitectureLabel() + ") "
               + getVersionText());
    // The body starts with blank lines above the details block, which leaves room to write the
    // message first.
    return "\n\n---\n" + lines.joinIntoString ("\n") + "\n---";
}

juce::URL supportMailUrl (const juce::String& device, const juce::String& operatingSystem)
{
    // Subject and body are added as URL parameters on the mailto address.
    return juce::URL ("mailto:" + getSupportAddress())
        .withParameter ("subject", getProductNames().product + " Feedback")
        .withParameter ("body", supportMailBody (device, operatingSystem));
}

juce::URL userManualUrlFor (const juce::File& dataFolder)
{
    const auto manual = dataFolder.getChildFile (userManualFileName);

    // An empty data folder path counts as having no local manual, even if a file of that name
    // resolves somewhere.
    if (dataFolder.getFullPathName().isNotEmpty() && manual.existsAsFile())
        return juce::URL (manual);

    return juce::URL (userManualUrl);
}

//==============================================================================
int wavePointCount (float pixelScale, float width) noexcept
{
    // For example, scale 1.5 and width 301 give ceil(225.75) = 226 points. A negative product
    // gives zero.
    return juce::jmax (0, static_cast<int> (std::ceil (pixelScale * 0.5f * width)));
}

float waveAmplitude (int line) noexcept
{
    const auto a = 0.05f * static_cast<float> (line);
    return 0.85f * a / (1.0f - 0.5f * (1.0f - a));
}

namespace
{
float triangle (float x) noexcept
{
    // Takes the fractional part, so the wave has period 1: it is 1 at whole numbers and 0 halfway
    // between them. For example, x = 0.25 gives 0.5.
    return std::abs (2.0f * (x - std::trunc (x)) - 1.0f);
}

float smooth (float v) noexcept
{
    // For inputs from 0 to 1 this gives 0 to 1, with flat ends: 0 stays 0, 0.5 stays 0.5 and 1
    // stays 1.
    return (3.0f - 2.0f * v) * v * v;
}
} // namespace

float waveNoise (float t, float f) noexcept
{
    // The weights sum to 1 and each term lies in 0 to 1, so the result lies in 0 to 1. f divides
    // the first term's rate and multiplies the third's.
    return 0.25f * smooth (triangle ((1.3f * t + 0.7f) / f)) + 0.5f * smooth (triangle (0.35f * t + 0.55f))
         + 0.25f * smooth (triangle ((2.3f * t + 0.2f) * f));
}

juce::Rectangle<int> contentArea (int width, int height) noexcept
{
    // Insets 13 pixels on each side. For example, width 300 gives x 13 and width 274, and narrow
    // widths give zero rather than a negative width.
    return { 13, 0, juce::jmax (0, width - 26), juce::jmax (0, height) };
}

} // namespace tovik::about
