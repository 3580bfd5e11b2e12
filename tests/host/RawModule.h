/*
 * Loads the plug-in bundle's Linux shared object with dlopen, runs its ModuleEntry if exported,
 * and looks up GetPluginFactory so tests can reach the factory directly. The destructor calls
 * ModuleExit only after a successful entry, then closes the library. Copying is deleted so the
 * handle is closed only once.
 */
#pragma once

#include "host/HostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

namespace sylvane::test
{

/** Reads the bundle's exported factory directly through the VST3 interfaces. */
class RawModule
{
public:
    RawModule()
    {
        const auto so = HostedPlugin::bundle().getChildFile ("Contents/x86_64-linux/Sylvane.so");
        handle = ::dlopen (so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        using Entry = bool (*) (void*);
        if (auto entry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
    }

    RawModule (const RawModule&) = delete;
    RawModule& operator= (const RawModule&) = delete;

    ~RawModule()
    {
        if (handle == nullptr)
            return;

        using Exit = bool (*)();
        // If ModuleEntry was missing or returned false, entered stays false and ModuleExit is
        // skipped.
        if (auto exit = reinterpret_cast<Exit> (::dlsym (handle, "ModuleExit")); entered && exit != nullptr)
            exit();

        ::dlclose (handle);
    }

    using GetFactory = Steinberg::IPluginFactory* (*)();
    void* handle = nullptr;
    bool entered = false;
    // Stays null if dlopen failed or the symbol is absent, so callers must check it before
    // calling.
    GetFactory getFactory = nullptr;
};

} // namespace sylvane::test
