#include "DelayTimeInput.h"

#include "resources/NoteDivision.h"

#include <algorithm>
#include <cmath>
#include <limits>

DelayTimeInput::DelayTimeInput (float maximumSecondsToUse, const std::atomic<float>& tempo,
                                const DelayTimeInput* partnerToUse) noexcept
    : tempoSource (tempo), partner (partnerToUse), maximumSeconds (maximumSecondsToUse)
{
    crossfade.setCurrentAndTargetValue (0.0f);
}

bool DelayTimeInput::prepare (double newSampleRate)
{
    settled = false;
    newTapOnly = false;
    // A delay of n samples reads the sample written n samples before: the ring
    // must be longer than the longest delay, or at a rate where that delay is
    // a power of two of samples it would read the sample just written.
    const auto longest = static_cast<int> (std::ceil (static_cast<double> (maximumSeconds) * newSampleRate));
    const auto ringLength = juce::nextPowerOfTwo (longest + 1);

    // Both rings share one block, the left ring in its first half and the right
    // in its second: a large block costs a page of the heap beyond its size, so
    // one block instead of two saves a page. A block whose halves are large
    // enough but less than twice the length is kept, so that a repeated
    // preparation allocates nothing. Four floats at least keep each half's start aligned.
    const auto wanted = std::max (ringLength, 4);
    const auto kept = ringStorage.getCapacity() / 2;

    if ((kept < wanted || kept >= 2 * wanted) && ! ringStorage.allocate (2 * wanted))
    {
        left.attach (nullptr, 0, 0);
        right.attach (nullptr, 0, 0);
        resetting = false;
        clearLimit = 0;
        return false;
    }

    const auto half = ringStorage.getCapacity() / 2;
    left.attach (ringStorage.get(), half, ringLength);
    right.attach (ringStorage.get() + half, half, ringLength);

    sampleRate = static_cast<float> (newSampleRate);
    secondsSeen = -1.0f;
    crossfadeSamples = static_cast<int> (std::round (static_cast<double> (crossfadeSeconds) * newSampleRate));
    crossfade.reset (crossfadeSamples);

    left.reset();
    right.reset();

    // Both rings are zero now.
    resetting = false;
    clearLimit = 0;
    const auto span = static_cast<int32_t> (std::round (LazyClear::spanSeconds * newSampleRate));
    clearRate = LazyClear::ratePerSample (left.getLength(), span);
    return true;
}

float DelayTimeInput::syncedSeconds (int noteIndex, float tempoBpm, float maximumSecondsToUse) noexcept
{
    const auto& note = tovik::noteDivisions[(size_t) juce::jlimit (0, tovik::numNoteDivisions - 1, noteIndex)];
    return juce::jlimit (0.0f, maximumSecondsToUse, static_cast<float> (note.secondsAt (static_cast<double> (tempoBpm))));
}

void DelayTimeInput::updateDelayTime (float parameterSeconds, float normalisedPosition, bool sync, bool linkOn) noexcept
{
    settled = false;
    newTapOnly = false;
    syncOn = sync;
    linked = linkOn;

    if (partner != nullptr && linkOn)
        return;

    // The parameter keeps to its range, but a NaN or stray value must not reach the rings.
    seconds = std::isnan (parameterSeconds) ? 0.0f : juce::jlimit (0.0f, maximumSeconds, parameterSeconds);

    if (sync)
        seconds = syncedSeconds (tovik::getNoteDivisionIndex (normalisedPosition),
                                 tempoSource.load (std::memory_order_relaxed),
                                 maximumSeconds);
}

void DelayTimeInput::beginReset() noexcept
{
    clearStart = left.getWritePosition();
    clearWritten = 0;
    clearLimit = left.getLength();
    resetting = clearLimit > 0;
}

void DelayTimeInput::rewindAndBeginReset() noexcept
{
    left.rewind();
    right.rewind();
    beginReset();
}

void DelayTimeInput::continueReset (int numSamples) noexcept
{
    if (! resetting)
        return;

    clearLimit = LazyClear::zeroFromTheFarEnd (clearStart, clearWritten, clearLimit, left.getMask(),
                                               static_cast<int64_t> (clearRate) * numSamples,
                                               [this] (int first, int count)
                                               {
                                                   left.zeroRange (first, count);
                                                   right.zeroRange (first, count);
                                               });
    resetting = clearLimit > 0;
}
