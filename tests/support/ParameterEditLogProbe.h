#pragma once

#include "framework/parameters/ParameterEditLog.h"

namespace tovik
{
/** What the tests reach of the edit log beyond its public interface (it names this struct its friend). */
struct ParameterEditLogProbe
{
    /** Moves the log's clock on, as that many edits would. */
    static void advanceClock (ParameterEditLog& log, std::uint64_t moments) { log.clock += moments; }
};
} // namespace tovik
