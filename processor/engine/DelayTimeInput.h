#pragma once

#include "AlignedFloats.h"
#include "FloatLanes.h"
#include "LazyClear.h"
#include "RingBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

//==============================================================================
/**
    The delay time of the predelay or the loop delay: taken once per block from
    its parameter (or, with Delay Sync on, from a note value at the host tempo),
    and read per sample from two rings with a linear crossfade whenever the
    length changes, so that time changes never click.

    The loop delay is given the predelay as its partner: while Delay Link is on
    it reads the partner's time instead of its own.
*/
class DelayTimeInput
{
public:
    /** maximumSeconds is the end of the parameter's range (its start is 0);
        tempoSource is the host tempo in beats per minute, written by the audio
        thread; partner may be null.
    */
    DelayTimeInput (float maximumSeconds, const std::atomic<float>& tempoSource,
                    const DelayTimeInput* partner = nullptr) noexcept;

    //==============================================================================
    /** Sizes both rings for the maximum time at this sample rate, zeroes them at
        once and rewinds them. Allocates only when the rings must grow, or shrink
        to half or less. Returns false when the memory cannot be had: the rings
        are then empty, and must not run until a preparation succeeds. Message thread.
    */
    bool prepare (double sampleRate);

    /** Block update. parameterSeconds is the parameter's plain value,
        normalisedPosition its position 0..1 (used while sync is on). With a
        partner and the link on, the time is left as it is and the partner's is read.
    */
    void updateDelayTime (float parameterSeconds, float normalisedPosition, bool syncOn, bool linkOn) noexcept;

    /** Writes one stereo sample and returns the delayed pair in lanes 0 (left)
        and 1 (right) with zeros in lanes 2 and 3; a new length is never shorter
        than minimumLength samples.
        steady: isSteady() held at the block's start, and the checks it covers are left out.
    */
    template <bool steady = false>
    [[nodiscard]] lanes::Floats process (float inLeft, float inRight, int minimumLength) noexcept
    {
        if (! steady && ! settled)
            takeWantedLength (minimumLength);

        const auto p = writeBoth (inLeft, inRight);

        if (! steady && resetting)
            zeroStaleTaps (p);

        return readTaps<steady> (p);
    }

    /** True for this block when the delayed pairs of the next `samples` samples
        can all be read before any of their writes: the length stands still, no
        reset is under way, and no tap reaches back less than that many samples. */
    [[nodiscard]] bool canReadAhead (int samples = 1) const noexcept
    {
        return settled && ! resetting && length >= samples && (previousLength >= samples || newTapOnly);
    }

    /** The pair that process() would return `ahead` samples from now, read
        before the writes up to it; each write follows with writeAfterRead().
        Only while canReadAhead (ahead + 1). */
    [[nodiscard]] lanes::Floats readAhead (int ahead = 0) noexcept { return readTaps<true> (left.getWritePosition() + ahead); }

    /** The write of a sample whose pair readAhead() gave. */
    void writeAfterRead (float inLeft, float inRight) noexcept { writeBoth (inLeft, inRight); }

    /** Settled (see beginBlock()) with no reset under way: true for the rest of the block. */
    [[nodiscard]] bool isSteady() const noexcept { return settled && ! resetting; }

    /** Once per block, after updateDelayTime() (and the partner's) and before the
        block's first sample: finds whether the length stands still for the whole
        block with no crossfade running, so that the samples can skip the check.
    */
    void beginBlock (int minimumLength) noexcept
    {
        const auto timeSeconds = timing().seconds;
        const auto wanted = samplesSeen < minimumLength ? minimumLength : samplesSeen;
        settled = timeSeconds == secondsSeen && wanted == length && ! crossfade.isSmoothing();

        const auto x = crossfade.getTargetValue();
        settledNewShare = lanes::broadcast (x);
        settledOldShare = lanes::broadcast (1.0f - x);

        // A finished crossfade leaves the old tap no share: it is not read at
        // all then (it would only add a zero, or carry a stale non-finite value).
        newTapOnly = settled && x == 1.0f;
    }

    /** Both rings read as zero from now on; write positions stay. The zeroing
        itself is spread over this and the following blocks (continueReset()):
        every read returns what zeroing them at once would give (see LazyClear).
    */
    void beginReset() noexcept;

    /** As beginReset(), with both rings rewound first. */
    void rewindAndBeginReset() noexcept;

    /** Once per block while a reset is under way: zeroes this block's share of
        what is left, in proportion to the block's length. */
    void continueReset (int numSamples) noexcept;

    //==============================================================================
    /** The time of a note-table entry at a tempo, held inside 0..maximumSeconds.
        Always finite: a zero-length note is 0 s at any tempo, a tempo of 0 or
        below counts as endlessly slow (the range end), and a tempo that is not
        a finite number counts as the default 120 bpm.
    */
    [[nodiscard]] static float syncedSeconds (int noteIndex, float tempoBpm, float maximumSeconds) noexcept;

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    const DelayTimeInput& timing() const noexcept { return (partner != nullptr && linked) ? *partner : *this; }

    void takeWantedLength (int minimumLength) noexcept
    {
        const auto timeSeconds = timing().seconds;

        // The time only changes between blocks: round it only when it moved.
        if (timeSeconds != secondsSeen)
        {
            secondsSeen = timeSeconds;
            samplesSeen = static_cast<int> (std::round (timeSeconds * sampleRate));
        }

        const auto wanted = samplesSeen < minimumLength ? minimumLength : samplesSeen;

        // A new length waits while a crossfade runs.
        if (wanted != length && ! crossfade.isSmoothing())
        {
            crossfade.setCurrentAndTargetValue (0.0f);
            crossfade.setTargetValue (1.0f);
            previousLength = length;
            length = wanted;
        }
    }

    /** The two taps this sample reads, zeroed first where they still hold sound from before a reset. */
    void zeroStaleTaps (int p) noexcept
    {
        ++clearWritten;
        const auto mask = left.getMask();

        for (const auto delay : { previousLength, length })
        {
            const auto position = (p - delay) & mask;

            if (LazyClear::isStale (position, clearStart, clearWritten, clearLimit, mask))
            {
                left.zeroAt (position);
                right.zeroAt (position);
            }
        }
    }

    // The rings are written in step: the right one shares the left one's position.
    int writeBoth (float inLeft, float inRight) noexcept
    {
        const auto p = left.write (inLeft);
        right.writeAt (p, inRight);
        return p;
    }

    template <bool steady>
    lanes::Floats readTaps (int p) noexcept
    {
        // The same bits as the signed (p - delay) & mask, as the mask is not negative.
        const auto mask = static_cast<uint32_t> (left.getMask());
        const auto position = static_cast<uint32_t> (p);

        if (newTapOnly)
        {
            const auto newest = (position - static_cast<uint32_t> (length)) & mask;
            return lanes::pair (left.at (newest), right.at (newest));
        }

        const auto oldPosition = (position - static_cast<uint32_t> (previousLength)) & mask;
        const auto newPosition = (position - static_cast<uint32_t> (length)) & mask;
        const lanes::Floats oldPair = lanes::pair (left.at (oldPosition), right.at (oldPosition));
        const lanes::Floats newPair = lanes::pair (left.at (newPosition), right.at (newPosition));

        // Per channel x new + (1 - x) old; while settled x stands at the crossfade's target.
        lanes::Floats newShare = settledNewShare, oldShare = settledOldShare;

        if (! steady && ! settled)
        {
            const auto x = crossfade.getNextValue();
            newShare = lanes::broadcast (x);
            oldShare = lanes::broadcast (1.0f - x);
        }

        return newShare * newPair + oldShare * oldPair;
    }

    // The crossfade's shares in all four lanes while settled (see beginBlock()).
    lanes::Floats settledNewShare = lanes::zero(), settledOldShare = lanes::zero();

    float seconds = 0.0f;
    const std::atomic<float>& tempoSource;
    bool syncOn = false;
    bool linked = false;
    const DelayTimeInput* partner;
    AlignedFloats ringStorage;
    RingBuffer left, right;
    juce::SmoothedValue<float> crossfade;
    int length = 0;
    int previousLength = 0;
    int crossfadeSamples = 0;
    float maximumSeconds;
    float crossfadeSeconds = 0.1f;
    float sampleRate = 1.0f;
    float secondsSeen = -1.0f;
    int samplesSeen = 0;

    // Set by beginBlock() when takeWantedLength() would change nothing for the
    // whole block; every block update (updateDelayTime()) and preparation clears it.
    bool settled = false;
    bool newTapOnly = false;

    // A reset under way (see LazyClear): both rings share it, as they share their write positions.
    bool resetting = false;
    int32_t clearStart = 0, clearWritten = 0, clearLimit = 0, clearRate = 1;
};
