/*
 * Loads and caches the texts of the panes' gadget rows, finds the module's menus and gives the
 * rows their common window behaviour. NoHardwareText builds on PaneString, and each keeps its own
 * table by id, so a text is loaded and formatted once. A row erases its own background, and
 * GadgetActivated sends a button's command to the row's own window, where the response table of
 * the derived row picks it up.
 */
#include "panes/PaneButtons.h"

#include <map>

#include "core/ResourceStrings.h"
#include "module/ModuleInstance.h"
#include "platform/gdi/gdi.h"
#include "platform/owl/TGadgetWindowFont2.h"
#include "platform/user/menu_api.h"
#include "platform/user/window_api.h"

namespace StrevDraw {

const std::u16string& PaneString(UINT id) {
    static std::map<UINT, std::u16string> texts;
    const auto found = texts.find(id);
    if (found != texts.end())
        return found->second;
    // Elements of a std::map stay in place when others are added, so the returned reference
    // remains valid as more texts are loaded.
    return texts.emplace(id, Tarvik::LoadModuleString(id).ToU16String()).first->second;
}

const std::u16string& NoHardwareText(UINT id) {
    static std::map<UINT, std::u16string> texts;
    const auto found = texts.find(id);
    if (found != texts.end())
        return found->second;
    std::u16string text = PaneString(id);
    const std::u16string::size_type at = text.find(u"%1");
    // Only the first "%1" is replaced; a text without one is kept as it is.
    if (at != std::u16string::npos)
        text.replace(at, 2, u"Fluxbay");
    return texts.emplace(id, std::move(text)).first->second;
}

HMENU LoadModuleMenu(LPCWSTR name) {
    const HMODULE module = Tarvik::ModuleInstance();
    const std::optional<LANGID> language = Ovo::ApplicationLanguage();
    // The two find calls take the resource type and name in opposite order.
    HRSRC found = language ? FindResourceExW(module, RT_MENU, name, *language) : nullptr;
    if (found == nullptr)
        found = FindResourceW(module, name, RT_MENU);
    return found != nullptr
               ? LoadMenuIndirectW(LockResource(LoadResource(module, found)), SizeofResource(module, found))
               : nullptr;
}

DEFINE_RESPONSE_TABLE1(FixedGadgetWindow, OWL::TGadgetWindow)
EV_WM_ERASEBKGND, EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP, END_RESPONSE_TABLE;

void EraseWithFace(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

void FixedGadgetWindow::EvLButtonDown(UINT modKeys, const OWL::TPoint& point) {
    ActivateTip(false);
    OWL::TGadgetWindow::EvLButtonDown(modKeys, point);
}

void FixedGadgetWindow::EvLButtonUp(UINT modKeys, const OWL::TPoint& point) {
    ActivateTip(true);
    OWL::TGadgetWindow::EvLButtonUp(modKeys, point);
}

bool FixedGadgetWindow::EvEraseBkgnd(HDC dc) {
    EraseWithFace(GetHandle(), dc);
    // True tells Windows that the background is already erased.
    return true;
}

FixedGadgetWindow::FixedGadgetWindow(HWND parent, HFONT font) : OWL::TGadgetWindow(nullptr) {
    SetParentHandle(parent);
    Attr.Style = (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS) & ~WS_BORDER;
    if (font) {
        LOGFONTW f{};
        GetObjectW(font, sizeof f, &f);
        mFont = std::make_unique<OWL::TFont>(f);
    } else {
        mFont = std::make_unique<OWL::TGadgetWindowFont2>();
    }
}

void FixedGadgetWindow::GadgetActivated(OWL::TGadget& gadget) {
    // Before the window exists nothing can receive the command, so it is dropped.
    if (GetHandle())
        SendMessage(WM_COMMAND, static_cast<WPARAM>(gadget.GetId()), 0);
}

} // namespace StrevDraw
