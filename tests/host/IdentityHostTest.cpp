/*
 * Loads the built plug-in two ways and checks what a host learns before it makes an instance.
 * HostedPlugin::scan gives the description a host lists, and RawModule gives the factory a VST3
 * host reads directly. The second test reads the factory's info, then its two classes in index
 * order. It then makes the component and asks it for one more interface id, releasing every
 * interface it obtained at the end.
 */
#include "host/HostedPlugin.h"
#include "host/RawModule.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <cstring>

using sylvane::test::HostedPlugin;
using sylvane::test::RawModule;

TEST (HostIdentity, ScanShowsTheEffectAsHostsListIt)
{
    // Exactly one description is expected, and the checks below read only index 0.
    const auto found = HostedPlugin::scan();
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Sylvane");
    EXPECT_EQ (d.manufacturerName, "Veltrona");
    EXPECT_EQ (d.category, "Fx|Reverb");
    EXPECT_EQ (d.version, "1.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

namespace
{
// Packs four 32-bit words into a 16-byte class id, most significant byte first: a, b, then the two
// four-character strings read big-endian. For a = 0xABCDEF01 the first four bytes are AB CD EF 01.
std::array<unsigned char, 16> classId (juce::uint32 a, juce::uint32 b, const char* maker, const char* code)
{
    std::array<unsigned char, 16> bytes {};
    const juce::uint32 words[] { a, b,
                                 juce::ByteOrder::bigEndianInt (maker),
                                 juce::ByteOrder::bigEndianInt (code) };

    for (size_t w = 0; w < 4; ++w)
        for (size_t i = 0; i < 4; ++i)
            bytes[w * 4 + i] = static_cast<unsigned char> (words[w] >> (24 - 8 * i));

    return bytes;
}

// Copies the SDK's char-array id into a std::array so that EXPECT_EQ can compare it with == and
// print it.
std::array<unsigned char, 16> toBytes (const Steinberg::TUID id)
{
    std::array<unsigned char, 16> bytes {};
    std::memcpy (bytes.data(), id, 16);
    return bytes;
}
} // namespace

TEST (HostIdentity, FactoryReportsTheProductsClassesAndIdentifiers)
{
    using namespace Steinberg;

    RawModule module;
    ASSERT_NE (module.handle, nullptr) << ::dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.getFactory, nullptr);

    auto* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);
    // Each getFactory call is matched by one release: this one, and the one on the test's last
    // line.
    EXPECT_EQ (module.getFactory(), factory) << "the factory is built once and kept";
    factory->release();

    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Veltrona");
    EXPECT_STREQ (info.url, "https://www.example.com/sylvane");
    EXPECT_STREQ (info.email, "support@example.com");
    EXPECT_EQ (info.flags, 16);

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), kResultOk);

    struct Expected { const char* category; std::array<unsigned char, 16> cid; };
    const Expected expected[] {
        { "Audio Module Class", classId (0xABCDEF01, 0x9182FAEB, "Vltr", "Sylv") },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD, "Vltr", "Sylv") },
    };

    ASSERT_EQ (factory2->countClasses(), 2);

    // Indexes follow the factory's class order, so the component class must come first and the
    // controller second.
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), kResultOk);

        const auto& e = expected[i];
        EXPECT_STREQ (c.category, e.category);
        EXPECT_EQ (toBytes (c.cid), e.cid) << c.category;
        EXPECT_STREQ (c.name, "Sylvane");
        EXPECT_EQ (c.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_STREQ (c.subCategories, "Fx|Reverb");
        EXPECT_STREQ (c.vendor, "Veltrona");
        EXPECT_STREQ (c.version, "1.0");
        EXPECT_STREQ (c.sdkVersion, "VST 3.7.2");
    }

    // The component answers to the wrapper's own processor interface identifier.
    FUnknown* component = nullptr;
    // expected[0] is the component class; createInstance takes the id as a character pointer.
    ASSERT_EQ (factory->createInstance (reinterpret_cast<const char*> (expected[0].cid.data()), FUnknown::iid, reinterpret_cast<void**> (&component)),
               kResultOk);
    ASSERT_NE (component, nullptr);

    const auto processorIid = classId (0x0101ABAB, 0xABCDEF01, "Vltr", "Sylv");
    TUID iid;
    std::memcpy (iid, processorIid.data(), 16);
    FUnknown* juceProcessor = nullptr;
    EXPECT_EQ (component->queryInterface (iid, reinterpret_cast<void**> (&juceProcessor)), kResultOk);

    // Released only when the query set it, so a failed EXPECT above still lets the test release
    // the rest.
    if (juceProcessor != nullptr)
        juceProcessor->release();

    component->release();
    factory2->release();
    factory->release();
}
