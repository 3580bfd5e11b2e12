#include "framework/parameters/HostNoticeHold.h"

namespace tovik
{

namespace
{
    thread_local int holdDepth = 0;
} // namespace

ScopedHostNoticeHold::ScopedHostNoticeHold() noexcept { ++holdDepth; }

ScopedHostNoticeHold::~ScopedHostNoticeHold() { --holdDepth; }

bool areHostNoticesHeldBack() noexcept { return holdDepth > 0; }

} // namespace tovik
