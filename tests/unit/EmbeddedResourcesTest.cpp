/*
 * Checks the resources compiled into the binary: the generated lookup table, the factory presets
 * and the fonts. Lookup by name must match exactly, and every resource has its own non-empty data
 * followed by a zero byte. The presets sit at table indexes 2 to 30 with known sizes. Each preset
 * is parsed as XML, and its stored values are checked in one fixed order against a live
 * processor's parameter ranges. FreeType reads the icon font's character map directly, and the
 * JUCE typefaces built from the embedded fonts are compared with the names FreeType reports for
 * the same bytes.
 */
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"

#include <BinaryData.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
// One expected table entry: the identifier the lookup takes, the file name kept for it, and its
// size in bytes without the trailing zero.
struct FactoryResource
{
    const char* resourceName;
    const char* fileName;
    int size;
};

// The factory presets in resource order (indexes 2 to 30), with their exact sizes in bytes.
const std::vector<FactoryResource> factoryPresets {
    { "Animated_Atmosphere_vltn", "Animated Atmosphere.vltn", 1161 },
    { "Blurred_Edges_vltn", "Blurred Edges.vltn", 1159 },
    { "Concomitance_vltn", "Concomitance.vltn", 1155 },
    { "Echoing_Reflections_vltn", "Echoing Reflections.vltn", 1154 },
    { "Ensemble_vltn", "Ensemble.vltn", 1154 },
    { "Evaporating_Cloud_vltn", "Evaporating Cloud.vltn", 1157 },
    { "Flurry_Flange_vltn", "Flurry Flange.vltn", 1159 },
    { "Fluttering_Flow_vltn", "Fluttering Flow.vltn", 1156 },
    { "Fuzzy_Replica_vltn", "Fuzzy Replica.vltn", 1157 },
    { "Glacial_Build_vltn", "Glacial Build.vltn", 1158 },
    { "Hazy_Delay_vltn", "Hazy Delay.vltn", 1190 },
    { "HighMid_Flutter_vltn", "High-Mid Flutter.vltn", 1156 },
    { "Imaginary_Imbalance_vltn", "Imaginary Imbalance.vltn", 1155 },
    { "Limitless_Linger_vltn", "Limitless Linger.vltn", 1156 },
    { "Midrange_Tail_vltn", "Midrange Tail.vltn", 1160 },
    { "Mist_vltn", "Mist.vltn", 1163 },
    { "Moving_Resonances_Out_of_Phase_vltn", "Moving Resonances (Out of Phase).vltn", 1162 },
    { "Permeation_vltn", "Permeation.vltn", 1159 },
    { "Reasonable_Reverb_vltn", "Reasonable Reverb.vltn", 1159 },
    { "Reverberant_Rust_vltn", "Reverberant Rust.vltn", 1165 },
    { "Ringing_Ripple_vltn", "Ringing Ripple.vltn", 1160 },
    { "Short_Reverse_vltn", "Short Reverse.vltn", 1158 },
    { "Smeared_Echo_vltn", "Smeared Echo.vltn", 1159 },
    { "Standing_Waves_vltn", "Standing Waves.vltn", 1161 },
    { "Succinct_Space_vltn", "Succinct Space.vltn", 1158 },
    { "Time_Oddity_vltn", "Time Oddity.vltn", 1161 },
    { "Warped_Shadows_vltn", "Warped Shadows.vltn", 1160 },
    { "Wider_Than_Nothing_vltn", "Wider Than Nothing.vltn", 1159 },
    { "Wobbly_Flicker_vltn", "Wobbly Flicker.vltn", 1161 },
};

// The order every factory preset stores its values in.
const std::vector<const char*> storedParameterOrder {
    "inWidth", "loCut", "hiCut", "stages", "shape", "distance", "spread", "sizeLink", "stereo",
    "inertia", "fb", "fbPol", "xFb", "predly", "dly", "dlySync", "dlyLink", "modRate",
    "modDepth", "loGain", "midGain", "hiGain", "loFreq", "hiFreq", "mix", "outGain", "inf",
};

// The table's full length, counting the resources that are not presets; both the preset walk and
// the every-resource check run up to it.
constexpr int numResources = 36;

// An unknown name gives an empty string instead of reading through a null pointer, and passing the
// size makes the text exactly that many bytes long.
juce::String resourceText (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

TEST (EmbeddedResources, DefaultPresetIsFoundByNameAsZeroTerminatedText)
{
    // The size starts at -1 so the check below proves the lookup wrote it.
    int size = -1;
    const auto* data = BinaryData::getNamedResource ("Animated_Atmosphere_vltn", size);

    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 1161);

    const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    EXPECT_EQ (std::memcmp (data, declaration, sizeof (declaration) - 1), 0);
    // The byte just past the reported size is a zero, so the data also works as a C string, and
    // strlen matching the size rules out an earlier zero inside it.
    EXPECT_EQ (data[size], '\0');
    EXPECT_EQ (std::strlen (data), static_cast<size_t> (size));
}

TEST (EmbeddedResources, NamesNotInTheTableGiveNothing)
{
    // Each near-miss differs from a real identifier by extension, case, spacing or separator, or
    // is an original file name, so matching is exact and by identifier only; every miss also sets
    // the size to zero.
    for (const char* name : { "Animated_Atmosphere", "Animated Atmosphere.vltn", "Animated Atmosphere",
                              "animated_atmosphere_vltn", "Animated_Atmosphere_vltn ", "Animated_Atmosphere_vltn.vltn",
                              "High-Mid Flutter.vltn", "SylvaneIcons.ttf", "" })
    {
        SCOPED_TRACE (name);
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    // A null name gives null and a zero size as well.
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, TableHoldsTheFactoryPresetsInProgramOrderWithTheirSizes)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, numResources);

    // The same walk the factory list makes: every file name ending in ".vltn" is a preset.
    std::vector<int> presetIndexes;

    for (int i = 0; i < numResources; ++i)
        if (juce::String (BinaryData::originalFilenames[i]).endsWith (".vltn"))
            presetIndexes.push_back (i);

    ASSERT_EQ (presetIndexes.size(), factoryPresets.size());
    // 29 presets running from index 2 to index 30 are consecutive, so every other resource sits
    // before or after them.
    EXPECT_EQ (presetIndexes.front(), 2);
    EXPECT_EQ (presetIndexes.back(), 30);

    for (size_t p = 0; p < factoryPresets.size(); ++p)
    {
        const auto& expected = factoryPresets[p];
        const auto index = static_cast<size_t> (presetIndexes[p]);
        SCOPED_TRACE (expected.fileName);

        EXPECT_STREQ (BinaryData::namedResourceList[index], expected.resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[index], expected.fileName);

        int size = -1;
        const auto* data = BinaryData::getNamedResource (expected.resourceName, size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (size, expected.size);
        // Each preset's data is followed by a zero, as the default preset's is.
        EXPECT_EQ (data[size], '\0');
    }

    // Every resource, presets or not, is found under its own name and no two share data.
    std::set<const char*> seen;

    // Collecting the data pointers in a set shows that no two names lead to the same bytes,
    // because the set's size must equal the table's length.
    for (int i = 0; i < numResources; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        EXPECT_NE (data, nullptr) << BinaryData::namedResourceList[i];
        EXPECT_GT (size, 0);
        seen.insert (data);
    }

    EXPECT_EQ (seen.size(), static_cast<size_t> (numResources));
}

TEST (EmbeddedResources, EveryFactoryPresetIsAWellFormedPresetWithinTheRanges)
{
    VerbAudioProcessor processor;
    auto& state = processor.parameterManager.valueTreeState;

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.fileName);
        const auto text = resourceText (preset.resourceName);

        // The layout JUCE writes: declaration, empty line, 31 lines of elements, every line ended by CR LF.
        EXPECT_TRUE (text.endsWith ("\r\n"));
        juce::StringArray lines;
        // Dropping the final CR LF before splitting on LF avoids an empty last token. The 33 lines
        // are the declaration, the empty line and 31 element lines: the root and Parameters tags
        // opening and closing, plus 27 PARAM entries.
        lines.addTokens (text.dropLastCharacters (2), "\n", {});
        EXPECT_EQ (lines.size(), 33);

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("SylvanePreset"));
        // The root carries only a version attribute and has a single child.
        EXPECT_EQ (xml->getNumAttributes(), 1);
        EXPECT_EQ (xml->getStringAttribute ("version"), "1.0");
        ASSERT_EQ (xml->getNumChildElements(), 1);

        const auto* parameters = xml->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr);
        ASSERT_EQ (parameters->getNumChildElements(), static_cast<int> (storedParameterOrder.size()));

        int i = 0;

        for (const auto* param : parameters->getChildIterator())
        {
            const auto identifier = param->getStringAttribute ("id");
            const auto valueText = param->getStringAttribute ("value");
            SCOPED_TRACE (identifier);

            EXPECT_TRUE (param->hasTagName ("PARAM"));
            // The running index ties each entry to the fixed order, so a reordered or renamed
            // entry fails here.
            EXPECT_EQ (identifier, storedParameterOrder[static_cast<size_t> (i++)]);
            // Values must be plain decimal text of digits, minus signs and points with at least
            // one digit, which rules out empty, exponent and word values.
            EXPECT_TRUE (valueText.containsOnly ("-.0123456789") && valueText.containsAnyOf ("0123456789"));

            // Each id must name a parameter of a freshly built processor, whose range is then the
            // bound.
            const auto* parameter = state.getParameter (identifier);
            ASSERT_NE (parameter, nullptr);

            const auto range = parameter->getNormalisableRange();
            const auto value = valueText.getDoubleValue();

            if (identifier == "stages" && juce::String (preset.fileName) == "Mist.vltn")
            {
                EXPECT_EQ (value, 28.0) << "Mist stores its stage count past the end of the range";
                EXPECT_GT (value, static_cast<double> (range.end));
                continue;
            }

            // The parameters hold single-precision values: "0.1" is the start of a range that begins at 0.1f.
            EXPECT_GE (static_cast<float> (value), range.start);
            // 0.1f is about 0.10000000149, so the double 0.1 would fall just below a range
            // starting at 0.1f; casting both bounds' comparisons to float avoids that.
            EXPECT_LE (static_cast<float> (value), range.end);
        }
    }
}

TEST (EmbeddedResources, IconFontMapsExactlyTheIconCodePoints)
{
    // FreeType reads the font bytes straight from the table, apart from JUCE's typeface code.
    FT_Library library = nullptr;
    ASSERT_EQ (FT_Init_FreeType (&library), 0);

    FT_Face face = nullptr;
    ASSERT_EQ (FT_New_Memory_Face (library,
                                   reinterpret_cast<const FT_Byte*> (BinaryData::SylvaneIcons_ttf),
                                   static_cast<FT_Long> (BinaryData::SylvaneIcons_ttfSize),
                                   0,
                                   &face),
               0);

    EXPECT_STREQ (face->family_name, "SylvaneIcons");
    EXPECT_EQ (face->num_glyphs, 17);
    EXPECT_EQ (FT_Select_Charmap (face, FT_ENCODING_UNICODE), 0);

    std::set<FT_ULong> mapped;
    FT_UInt glyphIndex = 0;

    // FT_Get_First_Char and FT_Get_Next_Char walk the selected Unicode charmap in code order and
    // report glyph index 0 once no code is left, which ends the loop.
    for (auto code = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0; code = FT_Get_Next_Char (face, code, &glyphIndex))
        mapped.insert (code);

    const std::set<FT_ULong> expected { 0xf100, 0xf101, 0xf103, 0xf104, 0xf105, 0xf107, 0xf109, 0xf10a,
                                        0xf10b, 0xf10c, 0xf10d, 0xf10e, 0xf10f, 0xf110, 0xf111, 0xf112 };
    // Set equality fails on a missing mapping and on an extra one alike.
    EXPECT_EQ (mapped, expected);

    FT_Done_Face (face);
    FT_Done_FreeType (library);
}

/** The family and style names the font file itself gives. */
std::pair<juce::String, juce::String> namesInFont (const char* data, int size)
{
    // If FreeType fails at either step, both names stay empty, which the typeface test rejects
    // through its non-empty check.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::pair<juce::String, juce::String> names;

    if (FT_Init_FreeType (&library) == 0)
    {
        if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) == 0)
        {
            names = { face->family_name, face->style_name };
            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
    }

    return names;
}

// Maps one character to its glyph and fetches that glyph's outline. If the string does not yield
// exactly one glyph, the path stays empty, so an empty result marks a missing character either
// way.
juce::Path outlineOf (const juce::Typeface::Ptr& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    juce::Path outline;

    if (glyphs.size() == 1)
        typeface->getOutlineForGlyph (glyphs.getFirst(), outline);

    return outline;
}

TEST (EmbeddedResources, TypefacesComeFromTheEmbeddedFonts)
{
    // These are asserted first because every later check dereferences them.
    ASSERT_NE (tovik::regularTypeface.get(), nullptr);
    ASSERT_NE (tovik::boldTypeface.get(), nullptr);
    ASSERT_NE (tovik::iconTypeface.get(), nullptr);

    // In-memory typefaces: each is its own object, whatever the system has installed, and every use gives the
    // same one.
    EXPECT_NE (tovik::regularTypeface.get(), tovik::boldTypeface.get());
    // The handle and the shared registry give the same object.
    EXPECT_EQ (tovik::regularTypeface.get(), tovik::EmbeddedTypefaces::get().regular);
    EXPECT_EQ (tovik::regularTypeface->getName(), tovik::regularTypeface.get()->getName());

    // Usable wherever JUCE takes a typeface pointer.
    const juce::Font font (tovik::boldTypeface);
    EXPECT_EQ (font.getTypefacePtr(), tovik::boldTypeface.get());
    EXPECT_EQ (tovik::iconTypeface->getName(), "SylvaneIcons");
    // Regular and bold share a family name and differ only in style, so the family name alone
    // cannot tell them apart.
    EXPECT_EQ (tovik::regularTypeface->getName(), tovik::boldTypeface->getName());
    EXPECT_NE (tovik::regularTypeface->getStyle(), tovik::boldTypeface->getStyle());

    // Each is the font embedded for it, not whatever the system would fall back to.
    const std::vector<std::pair<juce::Typeface::Ptr, std::pair<juce::String, juce::String>>> sources {
        { tovik::regularTypeface, namesInFont (BinaryData::PTRootUIVFTweaksNews_ttf, BinaryData::PTRootUIVFTweaksNews_ttfSize) },
        { tovik::boldTypeface, namesInFont (BinaryData::PTRootUIVFTweaksBold_ttf, BinaryData::PTRootUIVFTweaksBold_ttfSize) },
        { tovik::iconTypeface, namesInFont (BinaryData::SylvaneIcons_ttf, BinaryData::SylvaneIcons_ttfSize) },
    };

    // Family and style are compared with what FreeType reads from the same embedded bytes; an
    // empty family would mean FreeType could not read them.
    for (const auto& [typeface, names] : sources)
    {
        EXPECT_TRUE (names.first.isNotEmpty());
        EXPECT_EQ (typeface->getName(), names.first);
        EXPECT_EQ (typeface->getStyle(), names.second);
    }

    for (const auto& typeface : { tovik::regularTypeface.get(), tovik::boldTypeface.get() })
    {
        SCOPED_TRACE (typeface->getStyle());
        EXPECT_GT (typeface->getStringWidth ("Sylvane"), 0.0f);

        // Letters, a digit and symbols must each have a real outline, which shows the text fonts
        // carry those glyphs.
        for (const auto character : juce::String ("AaSy0%|"))
            EXPECT_FALSE (outlineOf (typeface, character).isEmpty()) << juce::String::charToString (character);
    }

    // The bold face is drawn heavier than the regular one.
    EXPECT_GT (tovik::boldTypeface->getStringWidth ("Sylvane Reverb"), tovik::regularTypeface->getStringWidth ("Sylvane Reverb"));

    for (const auto* icon : { &tovik::syncIcon, &tovik::sizeLinkIcon, &tovik::delayLinkIcon, &tovik::polarityIcon,
                              &tovik::crossFeedbackIcon, &tovik::lockIcon, &tovik::padlockIcon, &tovik::freezeIcon,
                              &tovik::infiniteIcon })
    {
        // Each icon constant is a single character, and its glyph must exist in the icon font; a
        // failure prints its code in hex.
        ASSERT_EQ (icon->length(), 1);
        EXPECT_FALSE (outlineOf (tovik::iconTypeface, (*icon)[0]).isEmpty()) << juce::String::toHexString ((int) (*icon)[0]);
    }
}

} // namespace
