/*
 * Implements library loading, module paths and process exit over the dl functions, with one locked
 * record of the process's state. A library is known by its dlopen handle, and its load count in
 * the record goes up and down together with the references held through dlopen. Loading adds to
 * that count, an address lookup may add to it, and freeing takes from it. Foreign calls such as
 * dlopen, dlclose and the exit hook run outside the lock, since they may run code that calls back
 * in here and the mutex is not recursive.
 */
#include "platform/win32/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/win32/text.h"

namespace {

// The lock guards the other fields; the functions below take it for each access.
struct ProcessState {
    std::mutex lock;
    std::u16string executablePath;
    struct Library {
        std::u16string path; // the path it was opened by
        int loads = 0;
    };
    std::map<void*, Library> libraries;
    std::set<void*> noThreadCalls;
    std::function<void(UINT)> exitHook;
};

ProcessState& State() {
    static ProcessState state;
    return state;
}

std::u16string RealExecutablePath() {
    char buffer[4096];
    // readlink writes no terminator, so the string is built from the count n. A failure gives an
    // empty path.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n))).u16string();
}

std::u16string ExecutablePath() {
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    // Empty means not yet known, so the real path is read on first use and again after
    // SetExecutablePath is given an empty path.
    if (state.executablePath.empty())
        state.executablePath = RealExecutablePath();
    return state.executablePath;
}

// The index just past the last slash of either kind, or 0 for a bare name, so that substr(0,
// result) is the folder with its slash: 8 for C:/Apps/Zar.dll.
std::size_t FolderEnd(std::u16string_view path) {
    std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

void* Open(const std::u16string& path) {
    // RTLD_NOW makes unresolved functions fail the load instead of a later call; RTLD_LOCAL keeps
    // the library's symbols from being used to resolve libraries loaded afterwards.
    return dlopen(std::filesystem::path(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (fileName == nullptr)
        return nullptr;
    std::u16string name = win32::SharedObjectName(fileName);
    void* handle = nullptr;
    std::u16string opened = name;
    if (FolderEnd(name) == 0) {
        std::u16string exe = ExecutablePath();
        opened = exe.substr(0, FolderEnd(exe)) + name;
        handle = Open(opened);
    }
    // Reached by a name with a folder, and by a bare name not found beside the executable, which
    // dlopen then looks for along its own search path.
    if (handle == nullptr) {
        opened = name;
        handle = Open(opened);
    }
    if (handle == nullptr)
        return nullptr;
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    // dlopen returns the same handle for a library that is already open, so a repeated load finds
    // the existing entry, raises its count and replaces the path with the latest one.
    ProcessState::Library& library = state.libraries[handle];
    library.path = opened;
    ++library.loads;
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    // A null handle must not reach dlsym, where it can stand for the global search scope instead
    // of a library.
    if (module == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) {
    ProcessState& state = State();
    {
        std::lock_guard guard(state.lock);
        auto it = state.libraries.find(module);
        if (it == state.libraries.end())
            return FALSE;
        // The entry goes with its last load, after which the handle is refused. dlclose follows
        // once the lock is released, because unloading may run the library's destructors.
        if (--it->second.loads == 0)
            state.libraries.erase(it);
    }
    return dlclose(module) == 0 ? TRUE : FALSE;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
    if (module == nullptr)
        return FALSE;
    *module = nullptr;
    Dl_info info{};
    // moduleName is used as an address inside the library, not as text.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0 || dladdr(moduleName, &info) == 0 ||
        info.dli_fname == nullptr)
        return FALSE;
    // The object's own handle, which dlopen gives again without loading it anew.
    void* const handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return FALSE;
    ProcessState& state = State();
    std::unique_lock guard(state.lock);
    auto it = state.libraries.find(handle);
    // The dlopen above added a reference even with RTLD_NOLOAD. It is given back for a library not
    // in the record and when the caller wants the count unchanged; otherwise it is kept and
    // counted, and the caller owes one FreeLibrary.
    if (it == state.libraries.end() || (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0) {
        guard.unlock();
        dlclose(handle);
        if (it == state.libraries.end())
            return FALSE;
    } else {
        ++it->second.loads;
    }
    *module = static_cast<HMODULE>(handle);
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    std::u16string path;
    if (module == nullptr) {
        // ExecutablePath takes the lock itself, so it must be called without holding it.
        path = ExecutablePath();
    } else {
        ProcessState& state = State();
        std::lock_guard guard(state.lock);
        auto it = state.libraries.find(module);
        if (it == state.libraries.end())
            return 0;
        path = it->second.path;
    }
    if (buffer == nullptr || size == 0)
        return 0;
    const std::size_t n = win32::CopyTruncated(path, buffer, size);
    // A copy shorter than the path means truncation, which is reported by returning the full
    // buffer size.
    return n < path.size() ? size : static_cast<DWORD>(n);
}

BOOL DisableThreadLibraryCalls(HMODULE module) {
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    state.noThreadCalls.insert(module);
    return TRUE;
}

void ExitProcess(UINT exitCode) {
    std::function<void(UINT)> hook;
    {
        ProcessState& state = State();
        std::lock_guard guard(state.lock);
        // The hook is copied so that it runs unlocked and may itself call SetExitHook. If it
        // leaves by an exception, std::exit is not reached.
        hook = state.exitHook;
    }
    if (hook)
        hook(exitCode);
    std::exit(static_cast<int>(exitCode));
}

namespace win32 {

void SetExecutablePath(std::u16string path) {
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    state.executablePath = std::move(path);
}

std::u16string SharedObjectName(std::u16string_view libraryName) {
    std::size_t folder = FolderEnd(libraryName);
    std::u16string_view file = libraryName.substr(folder);
    std::size_t dot = file.find_last_of(u'.');
    // The last dot must be followed by exactly three characters. Apps/Core.Ui.DLL has its folder
    // end at 5 and the file's last dot at 7 of 11, so it becomes Apps/libcore.ui.so; the folder
    // keeps its case.
    if (dot == std::u16string_view::npos || file.size() - dot != 4)
        return std::u16string(libraryName);
    if (!SameIgnoringCase(file.substr(dot), u".dll"))
        return std::u16string(libraryName);
    std::u16string result(libraryName.substr(0, folder));
    result += u"lib";
    for (char16_t c : file.substr(0, dot))
        result += AsciiLower(c);
    result += u".so";
    return result;
}

bool ThreadLibraryCallsDisabled(HMODULE module) {
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    return state.noThreadCalls.count(module) != 0;
}

void SetExitHook(std::function<void(UINT)> hook) {
    ProcessState& state = State();
    std::lock_guard guard(state.lock);
    // An empty function removes the hook.
    state.exitHook = std::move(hook);
}

} // namespace win32

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId() {
    return 1;
}

namespace {
// Each thread has its own value, starting at 0, so one thread's error does not overwrite
// another's.
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}
