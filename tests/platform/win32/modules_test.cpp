/*
 * Checks the Windows module calls on top of shared objects: name translation, loading, lookup by
 * name or address, module paths and process exit. The library tests point the executable path at
 * the folder of a small test library, load it by its Windows name and follow the handle through to
 * the last FreeLibrary. The executable path and the exit hook are settings that persist between
 * tests, so the fixture resets both.
 */
#include "platform/win32/modules.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Where the build put the test library (libwin32_test_library.so).
std::u16string TestLibraryFolder() {
    return std::filesystem::path(WIN32_TEST_LIBRARY).parent_path().u16string();
}

class Modules : public ::testing::Test {
protected:
    void TearDown() override {
        // An empty path brings back the path of the real executable.
        win32::SetExecutablePath({});
        win32::SetExitHook(nullptr);
    }
};

TEST_F(Modules, WindowsLibraryNamesNameSharedObjects) {
    struct Case {
        const char16_t* name;
        const char16_t* object;
    };
    // The folder part is kept as written, with either kind of slash, while the file name is
    // lowered, gains "lib" and swaps ".dll" for ".so". Only a ".dll" at the very end of the whole
    // name counts, so "name.dll2" and a folder called "dir.dll" stay unchanged.
    for (const Case& c :
         {Case{u"Zar.dll", u"libzar.so"}, Case{u"/opt/vantrel/Tarvik.DLL", u"/opt/vantrel/libtarvik.so"},
          Case{u"C:\\Apps\\UxTheme.dll", u"C:\\Apps\\libuxtheme.so"}, Case{u"libplain.so", u"libplain.so"},
          Case{u"name.dll2", u"name.dll2"}, Case{u"/dir.dll/file", u"/dir.dll/file"}})
        EXPECT_EQ(win32::SharedObjectName(c.name), c.object);
}

TEST_F(Modules, ALibraryBesideTheExecutableIsFoundByItsWindowsName) {
    // The library is looked for in the folder of the executable path, so this path must lie in the
    // folder where the build put the library.
    win32::SetExecutablePath(TestLibraryFolder() + u"/host");
    HMODULE module = LoadLibraryW(u"Win32_Test_Library.dll");
    ASSERT_NE(module, nullptr);

    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "TestLibraryAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);

    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    EXPECT_EQ(std::u16string(path, n), TestLibraryFolder() + u"/libwin32_test_library.so");

    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), FALSE) << "the handle was given once";
    EXPECT_EQ(LoadLibraryW(u"NoSuchLibrary.dll"), nullptr);
}

// A library LoadLibraryW opened is found by the address of its code, with a load more unless asked
// otherwise; the executable's code and a call without FROM_ADDRESS are refused.
TEST_F(Modules, ALibraryIsFoundByAnAddressInIt) {
    win32::SetExecutablePath(TestLibraryFolder() + u"/host");
    HMODULE loaded = LoadLibraryW(u"Win32_Test_Library.dll");
    ASSERT_NE(loaded, nullptr);
    // With the FROM_ADDRESS flag the name argument carries an address instead of text, hence the
    // cast to a string pointer.
    const auto address = reinterpret_cast<LPCWSTR>(GetProcAddress(loaded, "TestLibraryAnswer"));
    HMODULE found = nullptr;
    // UNCHANGED_REFCOUNT adds no load, so this handle owes no FreeLibrary. The call further down
    // without that flag does add one: the count goes from 1 to 2, two frees succeed and the third
    // fails.
    ASSERT_EQ(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 address, &found),
              TRUE);
    EXPECT_EQ(found, loaded);
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(found, path, MAX_PATH);
    EXPECT_EQ(std::u16string(path, n), TestLibraryFolder() + u"/libwin32_test_library.so");
    ASSERT_EQ(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &found), TRUE);
    EXPECT_EQ(FreeLibrary(found), TRUE) << "the load it added";
    EXPECT_EQ(FreeLibrary(loaded), TRUE);
    EXPECT_EQ(FreeLibrary(loaded), FALSE) << "no load left";
    // Static storage places this in the executable's own image; a local variable would only give a
    // stack address.
    static const int kInTheExecutable = 0;
    EXPECT_EQ(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCWSTR>(&kInTheExecutable), &found),
              FALSE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetModuleHandleExW(0, u"Win32_Test_Library.dll", &found), FALSE) << "by name: not known here";
}

TEST_F(Modules, TheExecutablePathIsConfigurableAndTruncatedToTheBuffer) {
    win32::SetExecutablePath(u"/opt/vantrel/vantrel");
    WCHAR buffer[8];
    // Eight units hold seven characters and the terminator. An answer equal to the buffer size is
    // how a caller tells that the path was cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 8), 8u) << "a path that does not fit answers the size";
    EXPECT_EQ(std::u16string(buffer), u"/opt/va");
    WCHAR whole[MAX_PATH];
    // When the path fits, the answer leaves out the terminator: 5 + 7 + 1 + 7 characters.
    EXPECT_EQ(GetModuleFileNameW(nullptr, whole, MAX_PATH), 20u);
    EXPECT_EQ(std::u16string(whole), u"/opt/vantrel/vantrel");
    win32::SetExecutablePath({});
    EXPECT_GT(GetModuleFileNameW(nullptr, whole, MAX_PATH), 0u) << "the real executable";
}

TEST_F(Modules, ExitProcessGoesThroughTheHook) {
    struct Exited {
        UINT code;
    };
    // The hook throws so that control leaves ExitProcess without ending the test run, and the
    // exception carries the code out.
    win32::SetExitHook([](UINT code) { throw Exited{code}; });
    try {
        ExitProcess(static_cast<UINT>(-1));
        FAIL() << "the hook did not run";
    } catch (const Exited& exited) {
        EXPECT_EQ(exited.code, 0xFFFFFFFFu);
    }
}

TEST_F(Modules, ThreadNotificationsAreRecordedAsTurnedOff) {
    // This handle stands for no loaded library; the test needs only a value that can be recorded
    // and asked for again.
    auto* module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x1000));
    EXPECT_FALSE(win32::ThreadLibraryCallsDisabled(module));
    EXPECT_EQ(DisableThreadLibraryCalls(module), TRUE);
    EXPECT_TRUE(win32::ThreadLibraryCallsDisabled(module));
}

} // namespace
