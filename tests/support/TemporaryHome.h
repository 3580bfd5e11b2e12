#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace sylvane::test
{
/** Makes a fresh folder `<prefix>XXXXXX` below SYLVANE_TEST_SCRATCH, else TMPDIR, else /tmp, and points HOME
    and the XDG folders at it, so that nothing the process runs reaches the real home folder. Call it before
    any code asks for the user's folders, once per process. The folder is removed when the process ends normally, also when it
    only lists its tests or benchmarks. Returns an empty string when no folder could be made.
*/
inline std::string makeTemporaryHome (const char* prefix)
{
    // Constructed before anything the caller makes afterwards, so destroyed after it: whatever
    // writes its settings at exit has done so when the folder goes.
    static struct Owned
    {
        std::string path;

        ~Owned()
        {
            std::error_code ignored;

            if (! path.empty())
                std::filesystem::remove_all (path, ignored);
        }
    } owned;

    std::string parent = "/tmp";

    for (const char* variable : { "TMPDIR", "SYLVANE_TEST_SCRATCH" })
        if (const char* value = std::getenv (variable); value != nullptr && *value != '\0')
            parent = value;

    std::string pattern = parent + "/" + prefix + "XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    owned.path = pattern;
    ::setenv ("HOME", pattern.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (pattern + "/.local/share").c_str(), 1);
    ::unsetenv ("XDG_MUSIC_DIR");
    return pattern;
}
} // namespace sylvane::test
