// The editor's polling kit: watched values that call back only on a change seen at a tick, and the walk that finds
// the timer-updateable components below a component.

#include "framework/ui/TimerUpdatedValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
/** A watched value with a record of its calls. */
struct Watched
{
    // Takes the initial value into an atomic source, which the watched value then reads at each
    // tick.
    explicit Watched (float initial) : source (initial) {}

    tovik::TimerUpdatedValue<float> make()
    {
        // The callback captures this, so a Watched must stay at one address while its value lives;
        // the growing-list test holds each in a unique_ptr, which keeps that address fixed as the
        // vector grows.
        return { &source, [this] (float v) { calls.push_back (v); } };
    }

    std::atomic<float> source;
    // Every value passed to the callback, in order, starting with the one given at construction.
    std::vector<float> calls;
};

TEST (TimerUpdatedValue, CallsOnceAtConstructionThenOnlyOnAChangeSeenAtATick)
{
    Watched w (0.0f);
    auto value = w.make();
    ASSERT_EQ (w.calls, std::vector<float> { 0.0f }) << "the current state is applied at once";

    value.update();
    EXPECT_EQ (w.calls.size(), 1u) << "no change, no call";

    w.source = 1.0f;
    value.update();
    value.update();
    EXPECT_EQ (w.calls, (std::vector<float> { 0.0f, 1.0f }));

    // Changed and changed back between two ticks: nothing to tell.
    w.source = 0.25f;
    w.source = 1.0f;
    value.update();
    EXPECT_EQ (w.calls.size(), 2u);

    // -0 equals 0 as floats do.
    w.source = 0.0f;
    value.update();
    // -0.0f compares equal to the last seen 0.0f, so the list stays at three entries.
    w.source = -0.0f;
    value.update();
    EXPECT_EQ (w.calls, (std::vector<float> { 0.0f, 1.0f, 0.0f }));
}

TEST (TimerUpdatedValue, ANaNSourceCallsOnEveryTick)
{
    // NaN compares unequal to itself, so every tick sees a change: one call at construction plus
    // one per update, three in all.
    Watched w (std::numeric_limits<float>::quiet_NaN());
    auto value = w.make();
    value.update();
    value.update();
    EXPECT_EQ (w.calls.size(), 3u);
}

TEST (TimerUpdatedValue, WithoutASourceNothingIsCalled)
{
    int calls = 0;
    // A null source gives no call at construction either, since calls is still 0 after the update.
    tovik::TimerUpdatedValue<float> value (nullptr, [&calls] (float) { ++calls; });
    value.update();
    EXPECT_EQ (calls, 0);
}

TEST (TimerUpdatedValue, ValuesKeptInAGrowingListStillWatchTheirSources)
{
    std::vector<std::unique_ptr<Watched>> sources;

    for (int i = 0; i < 8; ++i)
        sources.push_back (std::make_unique<Watched> (static_cast<float> (i)));

    std::vector<tovik::TimerUpdatedValue<float>> values; // no reserve: every push may move the earlier ones

    for (auto& w : sources)
        values.push_back (w->make());

    // Each source moves by 10 only after all values exist, so each value's second call shows it
    // still reads its own source after the vector moved it.
    for (auto& w : sources)
        w->source = w->source.load() + 10.0f;

    for (auto& v : values)
        v.update();

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (sources[(size_t) i]->calls, (std::vector<float> { (float) i, (float) i + 10.0f })) << i;
}

//==============================================================================
struct Updateable : public juce::Component,
                    public tovik::TimerUpdateableMixin
{
    explicit Updateable (const juce::String& name) : juce::Component (name) {}
    void update() override {}
};

TEST (ForEachTimerUpdateable, WalksDepthFirstParentBeforeChildrenSkippingTheRoot)
{
    Updateable root ("root"), a ("a"), a1 ("a1"), b ("b");
    juce::Component plain ("plain");
    Updateable plainChild ("plainChild");

    root.addAndMakeVisible (a);
    a.addAndMakeVisible (a1);
    root.addAndMakeVisible (plain);
    plain.addAndMakeVisible (plainChild);
    root.addAndMakeVisible (b);

    juce::StringArray order;
    // The root is reached only through its children; plain is no TimerUpdateableMixin and is left
    // out, but the walk still descends into it and finds plainChild, between a1 and b.
    tovik::forEachTimerUpdateable (root, [&order] (tovik::TimerUpdateableMixin& u)
    {
        order.add (dynamic_cast<juce::Component&> (u).getName());
    });

    EXPECT_EQ (order.joinIntoString (" "), "a a1 plainChild b");
}
} // namespace
