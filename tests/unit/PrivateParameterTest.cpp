#include "framework/parameters/BoolPrivateParameter.h"
#include "framework/parameters/InvisiblePrivateParameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/DataFolder.h"
#include "framework/ui/OnOffTextButton.h"
#include "processor/VerbAudioProcessor.h"
#include "support/KitProbe.h"
#include "support/SettingsFileProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

using tovik::KitProbe;

namespace
{
/** Counts every notification a button sends to its listeners. */
struct NotificationCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    void buttonStateChanged (juce::Button*) override { ++stateChanges; }

    int clicks = 0, stateChanges = 0;
};
} // namespace

namespace
{
using TestToggle = tovik::OnOffTextButton;
using TestBool = tovik::BoolPrivateParameter<TestToggle>;

tovik::EditorKey editorKey (std::uintptr_t n) { return reinterpret_cast<tovik::EditorKey> (n * 64); }

void runMessageLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** Every test starts and ends without a settings file, so the switches start at their defaults. */
class PrivateParameterTest : public ::testing::Test
{
protected:
    void SetUp() override { forget(); }
    void TearDown() override
    {
        runMessageLoop(); // no follow-up of this test may run in the next one
        forget();
    }

    static void forget()
    {
        tovik::SettingsFileProbe::releaseInstance();
        tovik::getDataFolder().deleteRecursively();
    }

    static TestBool::WidgetBaseFunction itself()
    {
        return [] (TestToggle& button) -> juce::Button& { return button; };
    }
};

TEST_F (PrivateParameterTest, ManagerListsTheFourInOrder)
{
    VerbAudioProcessor processor;
    auto& manager = processor.parameterManager;

    const std::vector<std::pair<const char*, const char*>> expected {
        { "width", "Width" }, { "height", "Height" }, { "scheme", "Dark/Light" }, { "tooltips", "Tooltips" }
    };

    ASSERT_EQ (manager.statePrivateParameters.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (manager.statePrivateParameters[i]->identifier, expected[i].first);
        EXPECT_EQ (manager.statePrivateParameters[i]->name, expected[i].second);
    }

    EXPECT_EQ (manager.statePrivateParameters[0], &manager.width);
    EXPECT_EQ (manager.statePrivateParameters[3], &manager.tooltips);
    EXPECT_TRUE (manager.privateParameters.empty());

    // Values as the plug-in state reads them.
    EXPECT_EQ (manager.width.getValue(), juce::var (0));
    EXPECT_EQ (manager.height.getValue(), juce::var (0));
    EXPECT_EQ (manager.scheme.getValue(), juce::var (false));
    EXPECT_EQ (manager.tooltips.getValue(), juce::var (true));

    // The switches make the kit's on/off button, named and labelled with the parameter's name.
    manager.scheme.createComponent (editorKey (1));
    auto* button = manager.scheme.getComponent (editorKey (1));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "Dark/Light");
    EXPECT_EQ (button->getButtonText(), "Dark/Light");
    EXPECT_TRUE (KitProbe::offText (*button).isEmpty());
    EXPECT_TRUE (KitProbe::onText (*button).isEmpty());
    EXPECT_FALSE (button->getToggleState());
    manager.scheme.destroyComponent (editorKey (1));
    EXPECT_EQ (manager.scheme.getComponent (editorKey (1)), nullptr);
}

TEST_F (PrivateParameterTest, WindowSizeFromOutsideIsKeptAsAWholeNumberForTheEditorToJudge)
{
    VerbAudioProcessor processor;
    auto& width = processor.parameterManager.width;
    auto& height = processor.parameterManager.height;

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const auto largest = std::numeric_limits<int>::max();
    const auto lowest = std::numeric_limits<int>::lowest();

    // The editor opens at sizes outside its resize limits (a host may force one) and at the tooltips-off heights
    // 175 to 185; it refuses nonsense itself. So every whole number passes unchanged; what is not a number is none.
    struct Case
    {
        juce::var in;
        int expectedWidth, expectedHeight;
    };

    const std::vector<Case> cases {
        { 740, 740, 740 },
        { 0, 0, 0 },                                   // none stays none
        { "1110", 1110, 1110 },                        // text, as a restored state holds it
        { " 468 ", 468, 468 },
        { 500.6, 501, 501 },
        { 175, 175, 175 },                             // tooltips off at the smallest width
        { 2000, 2000, 2000 },
        { 100, 100, 100 },
        { -1, -1, -1 },                                // nonsense reaches the editor as it is
        { 1.0e12, largest, largest },                  // never past the integer's range
        { "99999999999999999999", largest, largest },
        { -1.0e12, lowest, lowest },
        { nan, 0, 0 },
        { inf, 0, 0 },
        { -inf, 0, 0 },
        { "wide", 0, 0 },
        { juce::var(), 0, 0 },
        { true, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.toString());
        width.setValue (c.in);
        height.setValue (c.in);
        EXPECT_EQ (width.get(), c.expectedWidth);
        EXPECT_EQ (height.get(), c.expectedHeight);
        EXPECT_TRUE (width.getValue().isInt());
        EXPECT_EQ (static_cast<int> (width.getValue()), c.expectedWidth);
    }
}

TEST_F (PrivateParameterTest, SwitchTakesAnyVarAsTheStateGivesIt)
{
    TestBool parameter ("testSwitch", "Test", false, itself());

    const std::vector<std::pair<juce::var, bool>> cases {
        { true, true }, { false, false }, { 1, true }, { 0, false }, { "1", true }, { "0", false },
        { 1.0, true }, { juce::var(), false }, { "nonsense", false },
    };

    for (const auto& [in, expected] : cases)
    {
        SCOPED_TRACE (in.toString());
        parameter.setValue (in);
        EXPECT_EQ (parameter.get(), expected);
        EXPECT_EQ (parameter.getValue(), juce::var (expected));
    }
}

TEST_F (PrivateParameterTest, EachEditorGetsOneButtonThatStartsFromTheValue)
{
    TestBool parameter ("testSwitch", "Dark/Light", true, itself());

    parameter.createComponent (editorKey (1));
    auto* button = parameter.getComponent (editorKey (1));
    ASSERT_NE (button, nullptr);

    EXPECT_EQ (button->getName(), "Dark/Light");
    EXPECT_EQ (button->getButtonText(), "Dark/Light");
    EXPECT_EQ (button->getWidth(), 27);
    EXPECT_EQ (button->getHeight(), 27);
    EXPECT_TRUE (button->getClickingTogglesState());
    EXPECT_TRUE (button->getToggleState());

    parameter.createComponent (editorKey (1));
    EXPECT_EQ (parameter.getComponent (editorKey (1)), button) << "a second request keeps the first button";

    parameter.destroyComponent (editorKey (2)); // an editor without a button: nothing happens
    EXPECT_EQ (parameter.getComponent (editorKey (1)), button);

    parameter.destroyComponent (editorKey (1));
    EXPECT_EQ (parameter.getComponent (editorKey (1)), nullptr);
}

TEST_F (PrivateParameterTest, ClickInOneEditorSwitchesTheOthersSilently)
{
    TestBool parameter ("testSwitch", "Test", false, itself());
    parameter.createComponent (editorKey (1));
    parameter.createComponent (editorKey (2));
    auto* clicked = parameter.getComponent (editorKey (1));
    auto* other = parameter.getComponent (editorKey (2));

    NotificationCounter clickedListener, otherListener;
    clicked->addListener (&clickedListener);
    other->addListener (&otherListener);

    clicked->triggerClick();
    runMessageLoop();

    EXPECT_TRUE (parameter.get());
    EXPECT_TRUE (clicked->getToggleState());
    EXPECT_TRUE (other->getToggleState());
    EXPECT_EQ (clickedListener.clicks, 1);
    EXPECT_EQ (otherListener.clicks, 0);
    EXPECT_EQ (otherListener.stateChanges, 0);

    clicked->removeListener (&clickedListener);
    other->removeListener (&otherListener);
}

TEST_F (PrivateParameterTest, ChangeOnAnotherThreadReachesTheButtonsThroughTheMessageThread)
{
    TestBool parameter ("testSwitch", "Test", false, itself());
    parameter.createComponent (editorKey (1));
    auto* button = parameter.getComponent (editorKey (1));

    NotificationCounter listener;
    button->addListener (&listener);

    std::thread ([&] { parameter.setValue (juce::var (true)); }).join();

    EXPECT_TRUE (parameter.get()) << "the value changes at once";
    EXPECT_FALSE (button->getToggleState()) << "the button is only touched on the message thread";

    // A second change before the message thread runs: both follow-ups show the value current when they run.
    std::thread ([&] { parameter.setValue (juce::var (false)); }).join();
    std::thread ([&] { parameter.setValue (juce::var (true)); }).join();
    runMessageLoop();

    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (listener.clicks, 0);
    EXPECT_EQ (listener.stateChanges, 0);

    button->removeListener (&listener);
}

TEST_F (PrivateParameterTest, FollowUpPostedBeforeTheParameterIsGoneDoesNothing)
{
    // A host restores a state on its own thread, then destroys the instance before the message thread gets round
    // to the follow-up. A new parameter then takes the same memory, so a follow-up that still ran on the old
    // address would show up on the new parameter's button instead of touching freed memory unseen.
    alignas (TestBool) unsigned char storage[sizeof (TestBool)];

    auto* destroyed = new (storage) TestBool ("testSwitch", "Test", false, itself());
    destroyed->createComponent (editorKey (1));
    std::thread ([&] { destroyed->setValue (juce::var (true)); }).join();
    destroyed->~TestBool();

    auto widgetBaseCalls = std::make_shared<int> (0);
    auto* successor = new (storage) TestBool ("otherSwitch", "Other", false,
                                              [widgetBaseCalls] (TestToggle& button) -> juce::Button&
                                              {
                                                  ++*widgetBaseCalls;
                                                  return button;
                                              });
    successor->createComponent (editorKey (1));
    auto* button = successor->getComponent (editorKey (1));
    button->setToggleState (true, juce::dontSendNotification);
    const auto callsBefore = *widgetBaseCalls;

    runMessageLoop();

    EXPECT_EQ (*widgetBaseCalls, callsBefore) << "a follow-up ran for a parameter that was gone";
    EXPECT_TRUE (button->getToggleState());

    successor->~TestBool();
}

} // namespace
