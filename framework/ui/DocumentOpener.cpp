#include "framework/ui/DocumentOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/wait.h>
 #include <unistd.h>

 #include <algorithm>
 #include <vector>

extern char** environ;
#endif

namespace tovik
{

namespace
{
#if JUCE_LINUX || JUCE_BSD
/** Starts the command with its arguments as given, standard output and error going nowhere. Returns the process
    id, or 0 when it could not be started.
*/
pid_t spawn (const juce::StringArray& command)
{
    std::vector<std::string> arguments;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const auto result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return result == 0 ? pid : 0;
}

/** Waits for openers whose watchers were stopped, so that none is left a zombie in a host that keeps running.

    Children belong to the process, not to a panel: one reaper serves every panel of every instance and lives as
    long as the library. Its thread starts with the first child handed to it and then sleeps until the next one;
    it polls without blocking, so that it can always stop when the library goes away (a child still running then
    is left to the system).
*/
class Reaper : private juce::Thread
{
public:
    Reaper() : juce::Thread ("Document opener reaper") {}

    ~Reaper() override { stopThread (1000); }

    static Reaper& instance()
    {
        static Reaper reaper;
        return reaper;
    }

    /** Waits for this child from now on, on the reaper's own thread. */
    void adopt (pid_t pid)
    {
        {
            const juce::ScopedLock sl (lock);
            children.push_back (pid);
        }

        startThread(); // does nothing once it runs
        notify();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            bool waiting = false;

            {
                const juce::ScopedLock sl (lock);

                children.erase (std::remove_if (children.begin(), children.end(),
                                                [] (pid_t pid)
                                                {
                                                    int status = 0;
                                                    // Collected now, or not ours to wait for: done with either way.
                                                    return ::waitpid (pid, &status, WNOHANG) != 0;
                                                }),
                                children.end());
                waiting = ! children.empty();
            }

            wait (waiting ? 50 : -1);
        }
    }

    juce::CriticalSection lock;
    std::vector<pid_t> children;
};
#endif
} // namespace

//==============================================================================
class DocumentOpener::Watcher : public juce::Thread
{
public:
    Watcher (DocumentOpener& ownerToTell, const juce::URL& urlToOpen, std::function<void (bool)> whenDoneToCall)
        : juce::Thread ("Document opener"), owner (&ownerToTell), url (urlToOpen), whenDone (std::move (whenDoneToCall))
    {
    }

    ~Watcher() override { stopThread (1000); }

    void run() override
    {
        const auto opened = openAndWait();

        juce::MessageManager::callAsync ([ownerRef = owner, watcher = this, done = whenDone, opened]
        {
            if (auto* ownerNow = ownerRef.get())
            {
                ownerNow->watchers.removeObject (watcher);

                if (done)
                    done (opened);
            }
        });
    }

private:
    bool openAndWait()
    {
       #if JUCE_LINUX || JUCE_BSD
        const auto pid = spawn (commandFor (url));

        if (pid == 0)
            return false;

        for (;;)
        {
            int status = 0;
            const auto result = ::waitpid (pid, &status, WNOHANG);

            if (result == pid)
                return WIFEXITED (status) && WEXITSTATUS (status) == 0;

            if (result < 0)
                return false;

            // Asked to stop (the About panel closed): the opener finishes on its own and the reaper collects it.
            if (threadShouldExit())
            {
                Reaper::instance().adopt (pid);
                return false;
            }

            wait (50);
        }
       #else
        return url.launchInDefaultBrowser();
       #endif
    }

    juce::WeakReference<DocumentOpener> owner;
    const juce::URL url;
    const std::function<void (bool)> whenDone;
};

//==============================================================================
DocumentOpener::DocumentOpener() = default;

DocumentOpener::~DocumentOpener()
{
    watchers.clear();
    masterReference.clear();
}

void DocumentOpener::open (const juce::URL& url, std::function<void (bool opened)> whenDone)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* watcher = watchers.add (std::make_unique<Watcher> (*this, url, std::move (whenDone)));
    watcher->startThread();
   #else
    // The platform's launcher answers at once.
    const auto opened = url.launchInDefaultBrowser();

    if (whenDone)
        whenDone (opened);
   #endif
}

juce::StringArray DocumentOpener::commandFor (const juce::URL& url)
{
    return { "xdg-open", url.toString (false) };
}

} // namespace tovik
