/*
 * Assembles the module's version block and its ratio menu in code, then registers them together
 * with the string table, pictures and dialog templates. RegisterModuleResources is the entry point
 * that pulls the other pieces in, and it files them all under the module handle it is given. The
 * menu is built once, at registration, and its command numbers follow from the order of its texts.
 */
#include "resources/ModuleResources.h"

#include "platform/user/MenuTemplate.h"
#include "resources/ModuleDialogs.h"
#include "resources/ModuleImages.h"

namespace Tarvik {

VersionInfo ModuleVersionInfo() {
    VersionInfo info{};
    info.fixed.dwSignature = VS_FFI_SIGNATURE;
    info.fixed.dwStrucVersion = 0x00010000;
    // The high word is the major number and the low word the minor one, so 0x00020000 reads 2.0.
    // The FileVersion and ProductVersion strings below repeat it and have to be changed along with
    // it.
    info.fixed.dwFileVersionMS = 0x00020000; // 2.0.0.0
    info.fixed.dwProductVersionMS = 0x00020000;
    info.fixed.dwFileFlagsMask = 0x3F;
    info.fixed.dwFileOS = 0x00040004; // NT, 32-bit Windows
    info.fixed.dwFileType = 2;        // a dynamic library
    info.language = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
    info.codePage = 1200; // UTF-16
    info.strings = {
        {u"CompanyName", u"Velmora"},
        {u"FileDescription", u"Tarvik"},
        {u"FileVersion", u"2.0"},
        {u"InternalName", u"Tarvik"},
        {u"InternalVersion", u"16.11"},
        {u"InternalID", u"1"},
        {u"ExtensionType", u"Module"},
        {u"ExtensionCLSID", u"{6B2CBAC1-E243-4BC9-8E7E-3E3FB5062DED}"},
        {u"OriginalFilename", u"libtarvik.so"},
        {u"ProductName", u"Tarvik"},
        {u"ProductVersion", u"2.0"},
    };
    return info;
}

namespace {

// The item texts, blanks included: they line the ratios up on their colon.
std::vector<BYTE> CompressExpandMenu() {
    static constexpr const char16_t* kItems[] = {
        u"     x10", u"     x5",  u"     x2 ", u"    1:1 ", u"    2:1 ", u"    5:1 ",
        u"   10:1 ", u"   20:1 ", u"   50:1 ", u"  100:1 ", u"  200:1 ", u"  500:1 ",
        u"   1k:1 ", u"   2k:1 ", u"   5k:1 ", u"  10k:1 ", u"  20k:1 "};
    user::MenuTemplate menu;
    // Numbers follow array order: x10 gets 1130, 1:1 gets 1133 and 20k:1 gets 1146. A text
    // inserted in the middle shifts the command of each one after it.
    WORD id = 1130;
    for (const char16_t* text : kItems)
        menu.items.push_back({MF_STRING, id++, text, {}});
    return menu.Build();
}

} // namespace

void RegisterModuleResources(HMODULE instance) {
    RegisterStringTable(instance, ModuleStringTable());
    RegisterVersionResource(instance, ModuleVersionInfo());
    RegisterModuleImages(instance);
    RegisterModuleDialogs(instance);
    RegisterResource(instance, RT_MENU, kCompressExpandMenu, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                     CompressExpandMenu());
}

} // namespace Tarvik
