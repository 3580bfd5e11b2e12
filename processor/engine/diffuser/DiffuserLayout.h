#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** Sizes the diffuser's parts agree on. */
namespace DiffuserLayout
{
inline constexpr int numStages = 24;

/** Samples advanced ahead of their chains: up to four. */
inline constexpr std::size_t numSlots = 4;

template <typename T>
using StageArray = std::array<T, numStages>;
} // namespace DiffuserLayout
