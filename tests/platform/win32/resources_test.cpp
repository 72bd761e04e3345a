/*
 * Checks an in-memory store of module resources. Tests register bytes under a module, type, name
 * and language, or a function that makes the bytes later, and then find, load, lock and size them
 * with the Win32 calls. String tables and version records go in as structured data and are read
 * back as resource bytes through the same lookup. Entries are registered under a single made-up
 * module handle, and the fixture unregisters that module after each test so that nothing carries
 * over.
 */
#include "platform/win32/resources.h"
#include "platform/win32/version.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A reinterpret_cast is not allowed in a constant expression, so this is const and not constexpr.
const HMODULE kModule = reinterpret_cast<HMODULE>(std::uintptr_t{0x9000});
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT);

class ResourcesTest : public ::testing::Test {
protected:
    void TearDown() override { UnregisterResources(kModule); }

    // Follows the load, lock and size steps for a found resource. The length must come from
    // SizeofResource, because the bytes carry no terminator; a null lock result becomes a marker
    // text.
    static std::string Bytes(HRSRC r) {
        const auto* p = static_cast<const char*>(LockResource(LoadResource(kModule, r)));
        return p == nullptr ? "<none>" : std::string(p, SizeofResource(kModule, r));
    }
};

TEST_F(ResourcesTest, ExactLanguageOrAnyWithNeutralThenEnglishFirst) {
    // A lookup that names no language takes what there is: German alone gives "de". Adding English
    // moves the answer to "en", and adding the neutral language 0 moves it to "nt".
    RegisterResource(kModule, RT_STRING, MAKEINTRESOURCEW(3), kGerman, {'d', 'e'});
    EXPECT_EQ(Bytes(FindResourceW(kModule, MAKEINTRESOURCEW(3), RT_STRING)), "de");
    RegisterResource(kModule, RT_STRING, MAKEINTRESOURCEW(3), kEnglish, {'e', 'n'});
    EXPECT_EQ(Bytes(FindResourceW(kModule, MAKEINTRESOURCEW(3), RT_STRING)), "en");
    RegisterResource(kModule, RT_STRING, MAKEINTRESOURCEW(3), 0, {'n', 't'});
    EXPECT_EQ(Bytes(FindResourceW(kModule, MAKEINTRESOURCEW(3), RT_STRING)), "nt");
    EXPECT_EQ(Bytes(FindResourceExW(kModule, RT_STRING, MAKEINTRESOURCEW(3), kGerman)), "de");
    // Naming a language asks for an exact match, so the neutral entry registered above does not
    // step in.
    EXPECT_EQ(FindResourceExW(kModule, RT_STRING, MAKEINTRESOURCEW(3), MAKELANGID(0x0C, 1)), nullptr);
    EXPECT_EQ(FindResourceW(kModule, MAKEINTRESOURCEW(4), RT_STRING), nullptr);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(3), RT_STRING), nullptr); // another module
}

TEST_F(ResourcesTest, NamedResourcesIgnoreAsciiCase) {
    RegisterResource(kModule, u"PNG", u"Logo", 0, {1, 2, 3});
    EXPECT_EQ(SizeofResource(kModule, FindResourceW(kModule, u"LOGO", u"png")), 3u);
    EXPECT_EQ(FindResourceW(kModule, u"LOGO", RT_STRING), nullptr);
}

TEST_F(ResourcesTest, AMadeResourceIsMadeOnceWhenFirstReadAndNeverWhenReplaced) {
    int made = 0;
    // The function refers to a local counter, so it must not be run once the test body has ended.
    RegisterResourceMaker(kModule, u"PNG", MAKEINTRESOURCEW(7), 0, [&] {
        ++made;
        return std::vector<BYTE>{'a', 'b', 'c'};
    });
    const HRSRC found = FindResourceW(kModule, MAKEINTRESOURCEW(7), u"PNG");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(made, 0) << "found, not yet read";
    // Asking for the size already needs the bytes, so this is where they are made; the later reads
    // and the second lookup reuse them.
    EXPECT_EQ(SizeofResource(kModule, found), 3u);
    EXPECT_EQ(Bytes(found), "abc");
    EXPECT_EQ(Bytes(FindResourceExW(kModule, u"PNG", MAKEINTRESOURCEW(7), 0)), "abc");
    EXPECT_EQ(made, 1);

    int replaced = 0;
    RegisterResourceMaker(kModule, u"PNG", MAKEINTRESOURCEW(8), 0, [&] {
        ++replaced;
        return std::vector<BYTE>{'x'};
    });
    // The same type, name and language replace the earlier entry, so its function is dropped
    // without being run.
    RegisterResource(kModule, u"PNG", MAKEINTRESOURCEW(8), 0, {'y', 'z'});
    EXPECT_EQ(Bytes(FindResourceW(kModule, MAKEINTRESOURCEW(8), u"PNG")), "yz");
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(kModule, nullptr), 0u);
}

TEST_F(ResourcesTest, StringBlocksHoldSixteenCountedStrings) {
    // String number n belongs to block n / 16 + 1, slot n % 16. Numbers 16, 18 and 31 therefore
    // share block 2 in slots 0, 2 and 15.
    const StringResource entries[] = {{16, kEnglish, u"a"}, {18, kEnglish, u"bc"}, {31, kEnglish, u"d"}};
    RegisterStringTable(kModule, entries);
    std::string expected;
    for (int i = 0; i < 16; ++i) {
        const std::u16string text = i == 0 ? u"a" : i == 2 ? u"bc" : i == 15 ? u"d" : u"";
        // Each slot is a 16-bit count of units, low byte first, followed by the units without a
        // terminator. An empty slot is just a zero count, so this block takes 32 bytes of counts
        // and 8 of text.
        expected.push_back(static_cast<char>(text.size()));
        expected.push_back('\0');
        for (char16_t c : text) {
            expected.push_back(static_cast<char>(c));
            expected.push_back('\0');
        }
    }
    EXPECT_EQ(Bytes(FindResourceExW(kModule, RT_STRING, MAKEINTRESOURCEW(2), kEnglish)), expected);
    // Blocks 1 and 3 hold none of the strings, so no resource exists for them.
    EXPECT_EQ(FindResourceW(kModule, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    EXPECT_EQ(FindResourceW(kModule, MAKEINTRESOURCEW(3), RT_STRING), nullptr);
}

TEST_F(ResourcesTest, VersionValuesAreQueriedByPath) {
    VersionInfo info{};
    info.fixed.dwSignature = VS_FFI_SIGNATURE;
    info.fixed.dwFileVersionLS = 0x00030400;
    info.language = kEnglish;
    // 1200 is 0x04B0. Joined to the language 0x0409 it names the string table "040904B0" used in
    // the paths below.
    info.codePage = 1200;
    info.strings = {{u"FileVersion", u"2.0"}, {u"ExtensionType", u"Module"}};
    RegisterVersionResource(kModule, info);
    const void* block =
        LockResource(LoadResource(kModule, FindResourceW(kModule, MAKEINTRESOURCEW(1), RT_VERSION)));
    ASSERT_NE(block, nullptr);

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block, u"\\", &value, &length));
    EXPECT_EQ(length, 52u);
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x00030400u);
    ASSERT_TRUE(VerQueryValueW(block, u"\\VarFileInfo\\Translation", &value, &length));
    DWORD translation;
    std::memcpy(&translation, value, 4);
    // The language is the low word and the code page the high word.
    EXPECT_EQ(translation, 0x04B00409u);
    // Paths match without regard to case, both in the table name and in the key.
    ASSERT_TRUE(VerQueryValueW(block, u"\\StringFileInfo\\040904b0\\extensiontype", &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"Module");
    // For strings the length counts characters with the terminator, six and one here, whereas for
    // the fixed record above it counts bytes.
    EXPECT_EQ(length, 7u);
    // The only table registered is the English one, so a path through 0407 finds nothing even
    // though the key exists.
    EXPECT_FALSE(VerQueryValueW(block, u"\\StringFileInfo\\040704B0\\FileVersion", &value, &length));
    EXPECT_FALSE(VerQueryValueW(block, u"\\StringFileInfo\\040904B0\\Missing", &value, &length));
}

} // namespace
