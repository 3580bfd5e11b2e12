/*
 * Checks the lane wrapper's elementwise operations bit for bit. It covers NaN and signed-zero
 * order in min and max, where the pair and half helpers place their lanes, sign clearing in abs,
 * and comparison masks for float and integer lanes, including how the masks convert between the
 * two. It also holds the reciprocal square root estimate to fixed bit patterns and a relative
 * error bound. The helpers move values between four-float arrays and lanes through 16-byte-aligned
 * buffers, and the checks compare raw bits, so NaNs and the sign of zero count.
 */
#include "processor/engine/FloatLanes.h"
#include "processor/engine/ReciprocalSqrtEstimate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Every build runs these against its own lane type (SSE2, NEON or the portable
// one): the expectations are SSE2's answers, which the reference renders hold.
namespace
{
using Four = std::array<float, 4>;

// Reads the lanes out in memory order, so index 0 is the lane that pair, left and lowHalf treat as
// first.
Four toArray (lanes::Floats v)
{
    alignas (16) float out[4];
    lanes::store (out, v);
    return { out[0], out[1], out[2], out[3] };
}

lanes::Floats fromArray (const Four& values)
{
    alignas (16) float in[4] { values[0], values[1], values[2], values[3] };
    return lanes::load (in);
}

// memcpy reinterprets the bits without a pointer cast, which keeps the conversion defined
// behaviour.
uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

float fromBits (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// A NaN lane matches only an identical NaN, and -0.0f does not match 0.0f, where a float == would
// get both wrong.
void expectSameBits (const Four& got, const Four& expected, const char* what)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (bitsOf (got[i]), bitsOf (expected[i])) << what << " lane " << i;
}

const float qnan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (FloatLanes, MinimumAndMaximumGiveTheSecondOperandWhereEitherIsNaN)
{
    const Four a { qnan, 1.0f, qnan, -0.0f };
    const Four b { 2.0f, qnan, qnan, 0.0f };
    const auto va = fromArray (a), vb = fromArray (b);

    // As minps and maxps: a where it is strictly smaller (larger), else b; signed zeros compare equal.
    expectSameBits (toArray (lanes::min (va, vb)), { 2.0f, qnan, qnan, 0.0f }, "min");
    // Gives the same result as min for these inputs: each lane holds a NaN or two equal zeros, so
    // neither comparison holds and b wins either way.
    expectSameBits (toArray (lanes::max (va, vb)), { 2.0f, qnan, qnan, 0.0f }, "max");
    // With the operands swapped, the other NaN or zero comes out, so min is not symmetric: lane 3
    // now gives -0.0f.
    expectSameBits (toArray (lanes::min (vb, va)), { qnan, 1.0f, qnan, -0.0f }, "min swapped");
    expectSameBits (toArray (lanes::max (fromArray ({ 3.0f, -inf, 1.0f, 5.0f }), fromArray ({ 2.0f, -1.0f, 4.0f, 5.0f }))),
                    { 3.0f, -1.0f, 4.0f, 5.0f }, "max of numbers");
}

TEST (FloatLanes, LaneOrderOfPairsAndHalves)
{
    const auto a = fromArray ({ 1.0f, 2.0f, 3.0f, 4.0f });
    const auto b = fromArray ({ 5.0f, 6.0f, 7.0f, 8.0f });

    struct Case { const char* what; lanes::Floats got; Four expected; };
    // For the arithmetic case, lane 0 traces as (1 - 5) * 5 + 1 = -19. lowHalves takes lanes 0 and
    // 1 of a, then lanes 0 and 1 of b.
    const Case cases[] {
        { "pair", lanes::pair (-1.5f, 2.5f), { -1.5f, 2.5f, 0.0f, 0.0f } },
        { "swapPairLanes", lanes::swapPairLanes (a), { 2.0f, 1.0f, 3.0f, 4.0f } },
        { "lowHalves", lanes::lowHalves (a, b), { 1.0f, 2.0f, 5.0f, 6.0f } },
        { "lowHalf", lanes::lowHalf (a), { 1.0f, 2.0f, 0.0f, 0.0f } },
        { "highHalf", lanes::highHalf (a), { 3.0f, 4.0f, 0.0f, 0.0f } },
        { "broadcast", lanes::broadcast (0.25f), { 0.25f, 0.25f, 0.25f, 0.25f } },
        { "arithmetic", (a - b) * b + a, { -19.0f, -22.0f, -25.0f, -28.0f } },
    };

    for (const auto& c : cases)
        expectSameBits (toArray (c.got), c.expected, c.what);

    // left and right read lanes 0 and 1, the two values that pair fills.
    EXPECT_EQ (lanes::left (a), 1.0f);
    EXPECT_EQ (lanes::right (a), 2.0f);
}

TEST (FloatLanes, MasksSelectAndMagnitudesKeepEveryBitButTheSign)
{
    // abs must clear only the sign: the negated NaN comes back with the same bits as qnan, and
    // -0.0f comes back as 0.0f.
    const auto x = fromArray ({ -0.0f, -qnan, inf, -3.0f });
    expectSameBits (toArray (lanes::abs (x)), { 0.0f, qnan, inf, 3.0f }, "abs");

    // NaN is unordered: every comparison with it is false.
    const auto a = fromArray ({ 1.0f, qnan, 2.0f, 2.0f });
    const auto b = fromArray ({ 0.0f, 0.0f, 2.0f, 3.0f });
    const auto one = lanes::broadcast (1.0f), zero = lanes::zero();
    expectSameBits (toArray (lanes::select (a > b, one, zero)), { 1.0f, 0.0f, 0.0f, 0.0f }, ">");
    // Differs from > only where the lanes are equal, here lane 2.
    expectSameBits (toArray (lanes::select (a >= b, one, zero)), { 1.0f, 0.0f, 1.0f, 0.0f }, ">=");
    // a == a is false only in the NaN lane.
    expectSameBits (toArray (lanes::select (a == a, one, zero)), { 1.0f, 0.0f, 1.0f, 1.0f }, "==");

    // Integer lanes count down past the smallest value as the vector units do, and masks cross over.
    alignas (16) int32_t counts[4] { 2, 0, std::numeric_limits<int32_t>::min(), -5 };
    const auto c = lanes::load (counts);
    const auto positive = c > lanes::broadcast (int32_t { 0 });
    alignas (16) int32_t out[4];
    lanes::store (out, lanes::select (positive, c, c - lanes::broadcast (int32_t { 1 })));
    EXPECT_EQ (out[0], 2);
    EXPECT_EQ (out[1], -1);
    // In lane 2, the smallest int32 is not positive, so it takes c - 1 and wraps to the largest
    // value.
    EXPECT_EQ (out[2], std::numeric_limits<int32_t>::max());
    EXPECT_EQ (out[3], -6);
    // The integer mask, turned into a float mask, picks the same lanes: only lane 0 holds a
    // positive count.
    expectSameBits (toArray (lanes::select (lanes::asFloatMask (positive), one, zero)), { 1.0f, 0.0f, 0.0f, 0.0f }, "int mask");
    // Lane 0: 1 > 0, so it keeps c, which is 2. Lane 1 compares a NaN, so it takes the 7.
    lanes::store (out, lanes::select (lanes::asIntMask (a > b), c, lanes::broadcast (int32_t { 7 })));
    EXPECT_EQ (out[0], 2);
    EXPECT_EQ (out[1], 7);
}

TEST (ReciprocalSqrtEstimate, TwelveBitsOfTheReferenceProcessorsEstimate)
{
    // Anchors read from the processor the reference renders were made on.
    struct Case { float x; uint32_t expected; };
    const Case cases[] {
        { 1.0f, 0x3f7ff800u }, { 4.0f, 0x3efff800u }, { 0.25f, 0x3ffff800u },
        { 0.0f, 0x7f800000u }, { -0.0f, 0xff800000u }, { 1.0e-40f, 0x7f800000u },
        { -1.0f, 0xffc00000u }, { inf, 0x00000000u }, { fromBits (0x7f800001u), 0x7fc00001u },
    };

    // Each anchor must match to the last bit, the zero, infinite and NaN inputs included.
    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (reciprocalSqrtEstimate (c.x)), c.expected) << c.x;

    // Over the shelves' range (the square roots of gain ratios 0.1 to 10), within the instruction's 1.5 * 2^-12.
    for (float q = 0.3f; q < 3.3f; q *= 1.0001f)
    {
        // The reference is computed in double, so its own rounding is far below the tolerance. q
        // grows by 0.01 % per step, giving about 24,000 points, and ASSERT stops at the first that
        // fails.
        const double exact = 1.0 / std::sqrt (static_cast<double> (q));
        ASSERT_NEAR (static_cast<double> (reciprocalSqrtEstimate (q)) / exact, 1.0, 1.5 / 4096.0) << q;
    }
}
