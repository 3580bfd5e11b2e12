#include "support/TestEnvironment.h"
#include "support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace sylvane::test
{
namespace
{
// Runs before main and before any JUCE code can ask for the user's folders, so no
// test ever reads or writes the real home folder.
const std::string home = []
{
    auto made = makeTemporaryHome ("home-");

    if (made.empty())
        throw std::runtime_error ("cannot create a temporary HOME");

    return made;
}();

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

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
