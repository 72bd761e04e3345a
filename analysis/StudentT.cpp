/*
 * Finds the quantile function in a separate library at run time: the first call searches for it,
 * and later calls go straight through the stored pointer.
 */
#include "analysis/StudentT.h"

#include "platform/win32/modules.h"

#include <stdexcept>
#include <string>

namespace ExtLib {

namespace {

using InverseStudentTFunction = double (*)(std::int32_t, double);

constexpr char16_t kLibrary[] = u"TarvikStatistics.dll";

// The library beside the one holding this code (the module), or one of its name loaded already (a
// program linking it).
HMODULE LoadStatisticsLibrary() {
    HMODULE self = nullptr;
    WCHAR path[MAX_PATH];
    // An address inside this code yields the module's own handle, not the program's, and takes no
    // reference to release.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&InverseStudentT), &self)) {
        const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
        // A truncated path returns MAX_PATH as its length; it becomes an empty string here, so the
        // search falls through to the bare name.
        std::u16string beside(path, length < MAX_PATH ? length : 0);
        const std::size_t folderEnd = beside.find_last_of(u"/\\");
        if (folderEnd != std::u16string::npos)
            if (HMODULE library = LoadLibraryW((beside.substr(0, folderEnd + 1) + kLibrary).c_str()))
                return library;
    }
    return LoadLibraryW(kLibrary);
}

InverseStudentTFunction LoadInverseStudentT() {
    const HMODULE library = LoadStatisticsLibrary();
    const FARPROC function = library != nullptr ? GetProcAddress(library, "TarvikInverseStudentT") : nullptr;
    if (function == nullptr)
        throw std::runtime_error("the fit statistics cannot load libtarvikstatistics.so, which should lie "
                                 "beside the module");
    return reinterpret_cast<InverseStudentTFunction>(function);
}

} // namespace

double InverseStudentT(std::int32_t degreesOfFreedom, double probability) {
    // Initialised once, even with several threads calling. If loading throws, the next call tries
    // again.
    static const InverseStudentTFunction function = LoadInverseStudentT();
    return function(degreesOfFreedom, probability);
}

} // namespace ExtLib
