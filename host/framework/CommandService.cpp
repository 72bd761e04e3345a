/*
 * Carries menu commands between a module and its handlers. CommandFactory wraps a handler in a
 * HostCommand, AddMenuEntry ties that command to an id, and Update, Execute and the popup calls
 * find it again by id and forward to the handler. Each nonzero id has one shared CommandState,
 * which both the module, through FindItem, and Update write to. Menu entries keep plain command
 * pointers, so a command must stay referenced, by the factory or its caller, for as long as its id
 * is used.
 */
#include "host/framework/CommandService.h"

#include <cstdint>
#include <exception>
#include <memory>

#include "host/framework/Text.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/menu_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/HostCommands.h"
#include "platform/win32/resources.h"

namespace Vantrel {

HRESULT CommandState::SetText(IAutoOvoString* value) {
    text = ReadString(value);
    return S_OK;
}

HRESULT CommandState::SetEnabled(VARIANT_BOOL value) {
    enabled = value != VARIANT_FALSE;
    return S_OK;
}

// Bit 0 of the mask says whether the check mark is being set at all. With mask 0 the value stays
// unanswered, and CommandUIService::Update then keeps the item's earlier check state.
HRESULT CommandState::SetCheck(WORD check, WORD mask) {
    if ((mask & 1) != 0)
        checked = (check & 1) != 0;
    return S_OK;
}

HRESULT CommandState::ModifyState(WORD set, WORD clear) {
    // Clearing is applied last, so a bit named in both words ends up off: state 0001 with set 0110
    // and clear 0010 gives 0101.
    stateBits = static_cast<WORD>((stateBits | set) & ~clear);
    stateSet = true;
    return S_OK;
}

HRESULT SamplingCommandItem::GetImage(DWORD flags, DWORD, DWORD, DWORD, DWORD, DWORD, HBITMAP* image) {
    if (image == nullptr)
        return E_POINTER;
    constexpr int kSize = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with the new memory DC, which starts out with a
    // monochrome bitmap and would yield a monochrome picture.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, kSize, kSize};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const bool running = (flags & 0x400) != 0;
    HBRUSH fill = CreateSolidBrush(running ? RGB(32, 32, 128) : RGB(208, 0, 0));
    HPEN outline = CreatePen(PS_SOLID, 1, running ? RGB(0, 0, 64) : RGB(128, 0, 0));
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    const HGDIOBJ oldPen = SelectObject(dc, outline);
    if (running)
        Rectangle(dc, 4, 4, 12, 12);
    else
        Ellipse(dc, 3, 3, 13, 13);
    // The original objects go back in before anything is deleted, because GDI objects must not be
    // deleted while selected. This also frees the bitmap from the DC, so the caller can select it
    // into another one; it is not deleted here but left to the caller.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteObject(outline);
    DeleteObject(fill);
    DeleteDC(dc);
    *image = bitmap;
    return S_OK;
}

HostCommand::HostCommand(const GUID& space, ICAFCommandHandler* handler, ULONG_PTR context)
    : mSpace(space), mHandler(handler), mContext(context) {
    if (mHandler != nullptr)
        mHandler->AddRef();
}

HostCommand::~HostCommand() {
    if (mHandler != nullptr)
        mHandler->Release();
}

HRESULT HostCommand::Execute(DWORD id) {
    return mHandler == nullptr ? S_FALSE : mHandler->OnCommand(id);
}

CommandUpdate HostCommand::Update(DWORD id) {
    CommandUpdate update;
    if (mHandler == nullptr)
        return update;
    // Lives on the heap with its own reference count, so a handler may hold on to it past the
    // call. The answers are copied out before Release, which may destroy it.
    auto* state = new CommandState;
    update.result = mHandler->OnCommandUpdate(id, state);
    update.enabled = state->enabled;
    update.text = state->text;
    update.checked = state->checked;
    state->Release();
    return update;
}

HRESULT HostCommand::Event(DWORD id, DWORD kind, ULONG_PTR word1, ULONG_PTR word2) {
    return mHandler == nullptr ? S_FALSE : mHandler->OnCommandEvent(id, kind, word1, word2);
}

CommandFactory::~CommandFactory() {
    ReleaseCommands();
}

void CommandFactory::ReleaseCommands() {
    auto commands = std::move(mCommands);
    mCommands.clear();
    for (HostCommand* command : commands)
        command->Release();
}

HRESULT CommandFactory::CreateCommand(const GUID* space, ICAFCommandHandler* handler, ULONG_PTR context,
                                      ICAFCommand** command) {
    if (command == nullptr)
        return E_POINTER;
    *command = nullptr;
    if (space == nullptr)
        return E_INVALIDARG;
    auto* created = new HostCommand(*space, handler, context);
    // Two references exist from here on: the initial one belongs to the factory's list until
    // ReleaseCommands, the added one to the caller.
    mCommands.push_back(created);
    created->AddRef(); // the caller's
    *command = created;
    return S_OK;
}

HRESULT CommandUIService::AddTopMenu(IAutoOvoString* path, IAutoOvoString* key, DWORD kind, IUnknown** item) {
    if (item != nullptr)
        *item = nullptr;
    // The command id stays 0 and the command null, so a top menu gets no state and is passed over
    // by command lookups.
    MenuItem entry;
    entry.slot = 7;
    entry.kind = kind;
    entry.path = ReadString(path);
    entry.key = ReadString(key);
    mItems.push_back(entry);
    return S_OK;
}

CommandUIService::~CommandUIService() {
    // Bitmaps returned by ItemImage belong to this cache: callers must not delete them, and the
    // handles end with the service.
    for (const auto& [key, image] : mImages)
        if (image != nullptr)
            DeleteObject(image);
}

HBITMAP CommandUIService::ItemImage(const MenuItem& item) {
    if (item.imageId == 0)
        return nullptr;
    // The module is part of the key because two modules can use the same image id for different
    // pictures.
    const auto key = std::pair{item.module, item.imageId};
    if (const auto known = mImages.find(key); known != mImages.end())
        return known->second;
    // Indexing inserts a null entry at once, so every failure below is remembered and the resource
    // is not looked up again on later calls.
    HBITMAP& image = mImages[key];
    HRSRC found = FindResourceW(item.module, MAKEINTRESOURCEW(item.imageId), u"PNG");
    const DWORD size = found != nullptr ? SizeofResource(item.module, found) : 0;
    const auto* bytes = size != 0
                            ? static_cast<const std::uint8_t*>(LockResource(LoadResource(item.module, found)))
                            : nullptr;
    if (bytes == nullptr)
        return image;
    try {
        auto picture =
            std::make_shared<gdi::Surface>(gdi::DecodePng(std::vector<std::uint8_t>(bytes, bytes + size)));
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) {
                const std::uint32_t p = picture->Get(x, y), alpha = p >> 24;
                const auto scaled = [&](int shift) {
                    // Premultiplies one channel with rounding and puts it back in its place: a
                    // value of 200 at alpha 128 becomes (25600 + 127) / 255 = 100. At alpha 255
                    // the value is unchanged, at alpha 0 it becomes 0.
                    return ((p >> shift & 0xFFu) * alpha + 127) / 255 << shift;
                };
                picture->Set(x, y, alpha << 24 | scaled(16) | scaled(8) | scaled(0));
            }
        image = gdi::CreateBitmapOver(std::move(picture), 32);
    } catch (const std::exception&) {
        // A resource that is no PNG: the item goes without a picture.
    }
    return image;
}

HRESULT CommandUIService::AddMenuEntry(ICAFCommand* command, IAutoOvoString* path, DWORD commandId,
                                       HINSTANCE module, UINT textId, IAutoOvoString* key, WORD imageId,
                                       WORD flags, DWORD kind, IUnknown** item) {
    if (item != nullptr)
        *item = nullptr;
    MenuItem entry;
    entry.slot = 8;
    entry.kind = kind;
    entry.path = ReadString(path);
    entry.commandId = commandId;
    entry.textId = textId;
    entry.key = ReadString(key);
    entry.imageId = imageId;
    entry.flags = flags;
    entry.command = command;
    entry.module = module;
    // Text id 0 means no text. A string that cannot be found leaves its field empty and the entry
    // is still added.
    if (textId != 0) {
        entry.text = ModuleString(module, textId).value_or(u"");
        entry.description = ModuleString(module, textId + 1).value_or(u"");
    }
    mItems.push_back(entry);
    // Entries that share a command id share one state. An id that already has an item, such as the
    // sampling command's from the constructor, keeps it.
    if (commandId != 0 && Item(commandId) == nullptr)
        mStates.emplace_back(commandId, ComPtr<CommandState>::Adopt(new CommandState));
    return S_OK;
}

CommandUIService::CommandUIService() {
    mStates.emplace_back(kHostSamplingCommandId, ComPtr<CommandState>::Adopt(new SamplingCommandItem));
}

CommandState* CommandUIService::Item(DWORD commandId) const {
    for (const auto& [id, state] : mStates)
        if (id == commandId)
            return state.Get();
    return nullptr;
}

HRESULT CommandUIService::FindItem(DWORD commandId, ICommandState** item) {
    if (item == nullptr)
        return E_POINTER;
    *item = Item(commandId);
    if (*item == nullptr)
        return S_FALSE;
    (*item)->AddRef();
    return S_OK;
}

namespace {

ICAFCommand* CommandOf(const std::vector<MenuItem>& items, DWORD commandId) {
    // The first entry with this id and a command wins; a different command added later under the
    // same id is not reached.
    for (const MenuItem& entry : items)
        if (entry.commandId == commandId && entry.command != nullptr)
            return entry.command;
    return nullptr;
}

} // namespace

CommandUpdate CommandUIService::Update(DWORD commandId) {
    // The downcast relies on every command passed to AddMenuEntry being a HostCommand, as those
    // from CommandFactory are.
    auto* command = static_cast<HostCommand*>(CommandOf(mItems, commandId));
    if (command == nullptr)
        return {};
    CommandUpdate update = command->Update(commandId);
    if (CommandState* state = Item(commandId)) {
        // These tests ask whether the handler gave an answer, not what it was: an answer of false
        // is copied too, while a missing one leaves the item's previous value.
        if (update.enabled)
            state->enabled = update.enabled;
        if (update.text)
            state->text = update.text;
        if (update.checked)
            state->checked = update.checked;
    }
    return update;
}

HRESULT CommandUIService::Execute(DWORD commandId) {
    auto* command = static_cast<HostCommand*>(CommandOf(mItems, commandId));
    return command == nullptr ? S_FALSE : command->Execute(commandId);
}

namespace {

constexpr DWORD kFillPopup = 6, kRunPopup = 7;

} // namespace

UINT CommandUIService::ShowPopup(DWORD commandId, HWND owner) {
    HMENU menu = CreatePopupMenu();
    UINT chosen = 0;
    // TPM_RETURNCMD makes the call return the chosen entry's id, or 0 on cancel, instead of
    // sending a command message to the owner.
    if (FillPopup(commandId, menu))
        chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    // Runs before DestroyMenu because the handler is given the menu handle again and may still
    // read the chosen entry from it.
    RunPopup(commandId, menu, chosen);
    DestroyMenu(menu);
    return chosen;
}

bool CommandUIService::FillPopup(DWORD commandId, HMENU menu) {
    auto* command = static_cast<HostCommand*>(CommandOf(mItems, commandId));
    // Success has to be exactly S_OK, so the S_FALSE of a command without a handler counts as not
    // filled, and so does a menu left empty.
    return command != nullptr &&
           command->Event(commandId, kFillPopup, reinterpret_cast<ULONG_PTR>(menu), 0) == S_OK &&
           GetMenuItemCount(menu) > 0;
}

void CommandUIService::RunPopup(DWORD commandId, HMENU menu, UINT chosen) {
    auto* command = static_cast<HostCommand*>(CommandOf(mItems, commandId));
    if (command != nullptr && chosen != 0)
        command->Event(commandId, kRunPopup, reinterpret_cast<ULONG_PTR>(menu), chosen);
}

HRESULT CommandUIService::Notify(DWORD id, ULONG_PTR) {
    if (id != kCommandStatesChanged)
        return E_INVALIDARG;
    ++mStateNotices;
    return S_OK;
}

} // namespace Vantrel
