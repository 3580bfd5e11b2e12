#pragma once

#include "processor/engine/diffuser/Diffuser.h"
#include "EngineSettings.h"
#include "FeedbackLoop.h"
#include "FloatLanes.h"
#include "InputStage.h"

#include <atomic>

//==============================================================================
/**
    The whole wet path of the reverb behind one small interface: the processor
    prepares it, hands it the parameter values once per block, and asks it for
    one wet sample pair per dry sample pair.

    Per sample: input stage (width, predelay, low cut, high cut), feedback
    injection, diffuser, polarity and damping, loop delay. The freeze gate, the
    dry/wet mix and the output stage stay with the processor.

    The lifecycle: prepare() (size for a sample rate), beginReset() (the
    signal forgotten) and the per-sample processing; and the order its calls
    must come in:
    - jumpTo() at construction: the values without a ramp, so that the first
      preparation starts from them. Message thread.
    - prepare() before the first block and whenever the sample rate changes
      (the processor prepares it at each of its own preparations); never while
      a block runs. It resets everything at once. Message thread.
    - Each block, on the audio thread: updateBlock() first, then
      continueReset(), then the samples. isSteady() and canRunTogether()
      hold for the block once both have run. Each sample is advance() then
      processAdvancedSample(), or a group of advanceTogether() then
      processAdvancedTogether(); a sample's advance() may run inside the
      previous sample's call (its advanceNext).
    - Between blocks, on the audio thread, before the next updateBlock():
      beginReset() forgets the signal (an idle gap, a transport start), and
      beginReset (values) also goes back to the start: the write positions
      rewind and the modulation, size and shape jump to the values given (a
      preset or a project arriving).
    A reset between blocks is gentle: the filter states are zeroed at once, but
    the lines and rings only read as zero from then on, and their memory is
    zeroed by the continueReset() of this and the following blocks, so that no
    callback does work out of proportion to its block. "beginReset" and
    "continueReset" name that spread reset in every part; "resetFilters" zeroes
    a part's filter states at once; "jumpTo" takes values without a ramp.
*/
class ReverbEngine
{
public:
    /** hostTempo is the processor's tempo in beats per minute (read by the delays while synced). */
    explicit ReverbEngine (const std::atomic<float>& hostTempo) noexcept;

    /** Takes the parameters' values without any ramp (construction, before
        prepare()). Returns them as taken, each inside its parameter's range. */
    EngineSettings jumpTo (const EngineSettings& values) noexcept;

    /** Sizes every line and ring for this sample rate, sets the ramp lengths and
        the sample-rate constants, jumps the smoothers and draws new modulator
        phases. Everything that holds sound is zeroed at once, not spread over
        later blocks: lines, rings, the feedback pair and the input cut and
        damping shelf states. A repeated preparation with the same rate
        allocates nothing. Returns the values as taken, each inside its
        parameter's range. Message thread.
    */
    EngineSettings prepare (double sampleRate, const EngineSettings& values);

    /** Whether the last preparation got all the memory its lines and rings need. Until one has, the engine must
        process nothing; a later preparation that gets it makes the engine whole again. */
    [[nodiscard]] bool isPrepared() const noexcept { return prepared; }

    /** Block update of every engine input, in the order of the block frame.
        A loop state that is not finite is reset first. Returns the values as
        taken, each inside its parameter's range, the output stage's mix and
        gain among them, so that a block limits them once. */
    EngineSettings updateBlock (const EngineSettings& values) noexcept;

    /** The diffuser's preparation of a sample (modulators, delays, interpolation),
        which depends on nothing but the freeze gate g of that sample. */
    void advance (float g) noexcept { diffuser.advance (g); }

    /** One sample whose advance() has been made: the dry pair in lanes 0 (left)
        and 1 (right) in, the wet pair in the same lanes out. advanceNext is
        called as soon as the diffuser's chain has been issued, before the
        damping and the loop delay, which wait for the chain: there the next
        sample's advance() can run while this sample's long chain is still in flight.
    */
    template <bool steady = false, typename AdvanceNext>
    [[nodiscard]] lanes::Floats processAdvancedSample (lanes::Floats dry, float g, AdvanceNext&& advanceNext) noexcept
    {
        // The pair goes to the chain with one store and comes back with two loads
        // (one wider load would have to wait for the chain's two separate stores).
        alignas (16) float pair[4];
        lanes::store (pair, loop.inject<steady> (input.process<steady> (dry, g, minimumDelayLength)));
        diffuser.process (pair[0], pair[1]);
        advanceNext();

        const lanes::Floats y = lanes::pair (pair[0], pair[1]);
        return loop.dampAndStore<steady> (y, g, minimumDelayLength - 1);
    }

    /** After updateBlock() and continueReset(): whether the input stage and the
        feedback loop stand still for the whole block (no smoother or crossfade
        moves, no reset of their rings under way). Then processAdvancedSample<true>
        gives the same results without the per-sample checks. */
    [[nodiscard]] bool isSteady() const noexcept { return input.isSteady() && loop.isSteady(); }

    /** True for this block when `count` consecutive samples (2 or 4) may run
        through processAdvancedTogether(): none depends on another's diffuser
        chain, as the diffuser reads back further than the group spans and the
        loop delay's output is never a pair the group stores. Ask after
        updateBlock() and continueReset(). */
    [[nodiscard]] bool canRunTogether (int count) const noexcept
    {
        return (count == 4 ? diffuser.canQuad() : diffuser.canPair()) && loop.canReadAhead (count - 1);
    }

    /** advance() of `count` consecutive samples (see canRunTogether()), with their freeze gates. */
    template <int count>
    void advanceTogether (const float* g) noexcept
    {
        static_assert (count == 2 || count == 4);

        if constexpr (count == 4)
            diffuser.advanceQuad (g);
        else
            diffuser.advancePair (g[0], g[1]);
    }

    /** `count` consecutive samples whose advanceTogether() has been made, with the
        same results as as many processAdvancedSample() calls: every input is
        injected before any chain runs, and the chains run side by side, which
        divides the chain's share of a sample by the count. dry and wet hold one
        pair per sample (lanes 0 and 1), g their freeze gates. advanceNext is
        called as soon as the chains have been issued.
    */
    template <int count, bool steady = false, typename AdvanceNext>
    forcedinline void processAdvancedTogether (const lanes::Floats* dry, const float* g, lanes::Floats* wet, AdvanceNext&& advanceNext) noexcept
    {
        static_assert (count == 2 || count == 4);
        constexpr auto size = static_cast<size_t> (count);
        lanes::Floats in[size];

        for (int s = 0; s < count; ++s)
            in[s] = input.process<steady> (dry[s], g[s], minimumDelayLength);

        // Each later sample's feedback is what an earlier sample's loop step reads,
        // read before the earlier samples store theirs (it is never their pairs).
        for (int s = 0; s < count; ++s)
        {
            if (s > 0)
                loop.readFeedbackAhead (s - 1);

            in[s] = loop.inject<steady> (in[s]);
        }

        // Two samples' pairs to a 16-byte vector, each written and read as one.
        alignas (16) float io[2 * size];

        for (int s = 0; s < count; s += 2)
            lanes::store (io + 2 * s, lanes::lowHalves (in[s], in[s + 1]));

        if constexpr (count == 4)
            diffuser.processQuad (io);
        else
            diffuser.processPair (io);

        advanceNext();

        for (int s = 0; s < count; ++s)
        {
            const lanes::Floats two = lanes::load (io + 2 * (s & ~1));
            const lanes::Floats y = (s & 1) == 0 ? lanes::lowHalf (two) : lanes::highHalf (two);

            // The last sample's store comes after the read of the next sample's feedback.
            if (s == count - 1)
                loop.readFeedbackAhead();

            wet[s] = loop.dampAndStoreAfterRead<steady> (y, g[s]);
        }
    }

    /** Forgets the signal: every line and ring, the feedback pair and the filter
        states; write positions, smoothers and modulators stay (idle gap,
        transport start). The lines and rings read as zero at once; zeroing their
        memory is spread over this and the following blocks (continueReset()).
    */
    void beginReset() noexcept;

    /** As beginReset(), and back to the start: the write positions rewind, and
        the modulation, the size smoothing and the stages' shape jump to these
        values (a preset or a project arriving).
    */
    void beginReset (const EngineSettings& values) noexcept;

    /** Once per block, before its samples: zeroes this block's share of what a
        reset under way has left, in proportion to numSamples, so that no
        callback carries a whole reset. A reset ends within 0.1 s of blocks.
    */
    void continueReset (int numSamples) noexcept
    {
        diffuser.continueReset (numSamples);
        input.getPredelay().continueReset (numSamples);
        loop.getLoopDelay().continueReset (numSamples);
    }

    /** The rate the engine runs at for a host's rate: the rate itself from 8 kHz
        to 768 kHz, else the nearest of those (44.1 kHz for 0, negative, infinite
        or NaN).
    */
    [[nodiscard]] static double usableSampleRate (double sampleRate) noexcept;

    /** The ramp of the smoothers prepared with smootherStepsFor(): width, cuts,
        modulation, feedback, damping, mix, output gain and the freeze gate. The
        sizes follow Inertia, delay times crossfade over 0.1 s and the stage
        coefficients slew. */
    static constexpr double smoothingSeconds = 0.05;

    /** Smoother ramp length for a sample rate: smoothingSeconds. */
    [[nodiscard]] static int smootherStepsFor (double sampleRate) noexcept;

    //==============================================================================

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    /** Holds every value inside its parameter's range; a NaN becomes the default. */
    [[nodiscard]] static EngineSettings limitToRanges (const EngineSettings& values) noexcept;

    /** What the diffuser takes of the settings: the stage count it can run, and
        spread as distance while the sizes are linked. */
    [[nodiscard]] static DiffuserSettings diffuserSettings (const EngineSettings& values) noexcept;

    static FeedbackLoop::Targets loopTargets (const EngineSettings& values) noexcept;

    InputStage input;
    Diffuser diffuser;
    FeedbackLoop loop;

    int minimumDelayLength = 0;
    bool prepared = false;
};
