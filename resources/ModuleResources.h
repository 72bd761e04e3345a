#pragma once
// The module's resources: its string table, its version information, its
// pictures (ModuleImages.h) and its dialog templates (ModuleDialogs.h).

#include <span>

#include "platform/win32/resources.h"
#include "platform/win32/version.h"

namespace Tarvik {

std::span<const StringResource> ModuleStringTable();
VersionInfo ModuleVersionInfo();
// The data windows' ratio menu (RT_MENU, neutral): commands 1130 .. 1146, one per compression
// from x10 to 20k:1.
inline constexpr const char16_t* kCompressExpandMenu = u"XCOMPRESSEXPAND";
// Registers the string table, the version resource, the pictures, the
// dialog templates and the menus for the module instance.
void RegisterModuleResources(HMODULE instance);

} // namespace Tarvik
