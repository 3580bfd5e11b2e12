#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace sylvane::test
{
namespace
{
// Runs before main and before any JUCE code can ask for the user's folders, so no
// test ever reads or writes the real home folder.
std::string makeTemporaryHome()
{
    std::string parent = "/tmp";

    if (const char* scratch = std::getenv ("SYLVANE_TEST_SCRATCH"); scratch != nullptr && *scratch != '\0')
        parent = scratch;

    std::string pattern = parent + "/home-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary HOME below " + parent);

    ::setenv ("HOME", pattern.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (pattern + "/.local/share").c_str(), 1);
    ::unsetenv ("XDG_MUSIC_DIR");
    return pattern;
}

const std::string home = makeTemporaryHome();

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override
    {
        initialiser.reset();
        juce::File (home).deleteRecursively();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

const std::string& temporaryHome() { return home; }
} // namespace sylvane::test

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new sylvane::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
