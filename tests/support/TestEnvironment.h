#pragma once

#include <string>

namespace sylvane::test
{
/** The temporary folder that HOME points at for this test process. */
const std::string& temporaryHome();
} // namespace sylvane::test
