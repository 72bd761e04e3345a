/*
 * Hands out handles for GDI objects and finds the objects again. Callers' objects and stock
 * objects sit in separate maps, but their keys come from one counter, so a handle is found in one
 * map at most. Lookups by handle try the callers' map first, then the stock; deletion looks only
 * at the callers' map, which is what protects the stock. Device contexts are kept among the
 * callers' objects but leave through RemoveDc, and while they live they hold back the removal of
 * what they reference.
 */
#include "platform/gdi/ObjectTable.h"

#include <cstring>

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/PenObject.h"
#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

std::uintptr_t Key(HGDIOBJ h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

// Metafile contexts count as well, so they are found by Dc and refused by Remove like the others.
bool IsDcType(DWORD type) {
    return type == OBJ_DC || type == OBJ_MEMDC || type == OBJ_ENHMETADC;
}

LOGFONTW StockFont(LONG height, LONG weight, const char16_t* face) {
    LOGFONTW lf{};
    // A positive height is that of the character cell, a negative one that of the characters
    // without internal leading.
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Stops one short of the array, so the zeroed structure leaves the name terminated.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

} // namespace

// Never destroyed: objects are still released while the process exits (the desktop's clipboard frees
// the metafile it holds), as Windows keeps a process's GDI objects until it ends.
ObjectTable& ObjectTable::Instance() {
    static ObjectTable* const table = new ObjectTable;
    return *table;
}

// Runs within the first call of Instance, so the stock is complete before any handle can be looked
// up.
ObjectTable::ObjectTable() {
    MakeStockObjects();
}

void ObjectTable::MakeStockObjects() {
    auto brush = [&](int index, COLORREF c) {
        mStockByIndex[index] = AddStock(std::make_shared<BrushObject>(BS_SOLID, c));
    };
    brush(WHITE_BRUSH, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, RGB(192, 192, 192));
    brush(GRAY_BRUSH, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, RGB(64, 64, 64));
    brush(BLACK_BRUSH, RGB(0, 0, 0));
    mStockByIndex[NULL_BRUSH] = AddStock(std::make_shared<BrushObject>(BS_NULL, 0));
    // The colour 0 is only a filler: the source marks the brush as taking its colour from the
    // context.
    mStockByIndex[DC_BRUSH] =
        AddStock(std::make_shared<BrushObject>(BS_SOLID, 0, BrushObject::Source::DcBrush));
    mStockByIndex[WHITE_PEN] = AddStock(std::make_shared<PenObject>(PS_SOLID, 0, RGB(255, 255, 255)));
    mStockByIndex[BLACK_PEN] = AddStock(std::make_shared<PenObject>(PS_SOLID, 0, RGB(0, 0, 0)));
    mStockByIndex[NULL_PEN] = AddStock(std::make_shared<PenObject>(PS_NULL, 0, 0));
    // Made with the same values as BLACK_PEN; the last argument is what sets it apart.
    mStockByIndex[DC_PEN] = AddStock(std::make_shared<PenObject>(PS_SOLID, 0, 0, true));
    // The system font is the classic bold cell-16 font; every other stock
    // font is the 8-point dialog font (-11 px at 96 dpi).
    mStockByIndex[SYSTEM_FONT] = AddStock(std::make_shared<FontObject>(StockFont(16, FW_BOLD, u"System")));
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT})
        mStockByIndex[index] = AddStock(std::make_shared<FontObject>(StockFont(16, FW_NORMAL, u"System")));
    mStockByIndex[DEFAULT_GUI_FONT] =
        AddStock(std::make_shared<FontObject>(StockFont(-11, FW_NORMAL, u"MS Shell Dlg")));
    // Has no stock index, so it is reached through DefaultBitmap and StockIndex gives -1 for it.
    mDefaultBitmap = AddStock(std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1, 1), 1, 1));
}

// Shares the counter with Add: the first stock object gets 0x1000, the next 0x1004. The counter
// only moves forward, which keeps an old handle from matching a later object.
HGDIOBJ ObjectTable::AddStock(std::shared_ptr<GdiObject> object) {
    const std::uintptr_t key = mNext;
    mNext += 4;
    mStock.emplace(key, std::move(object));
    return reinterpret_cast<HGDIOBJ>(key);
}

HGDIOBJ ObjectTable::Add(std::shared_ptr<GdiObject> object) {
    const std::uintptr_t key = mNext;
    mNext += 4;
    mObjects.emplace(key, std::move(object));
    return reinterpret_cast<HGDIOBJ>(key);
}

std::shared_ptr<GdiObject> ObjectTable::Find(HGDIOBJ handle) const {
    auto it = mObjects.find(Key(handle));
    if (it != mObjects.end())
        return it->second;
    auto st = mStock.find(Key(handle));
    return st != mStock.end() ? st->second : nullptr;
}

// The pointer is not owning and holds until RemoveDc is called for the handle. No context is ever
// put in the stock, so that map need not be searched.
DeviceContext* ObjectTable::Dc(HDC dc) const {
    auto it = mObjects.find(Key(dc));
    if (it == mObjects.end())
        return nullptr;
    const DWORD type = it->second->Type();
    return IsDcType(type) ? static_cast<DeviceContext*>(it->second.get()) : nullptr;
}

bool ObjectTable::IsStock(HGDIOBJ handle) const {
    return mStock.count(Key(handle)) != 0;
}

bool ObjectTable::Remove(HGDIOBJ handle) {
    auto it = mObjects.find(Key(handle));
    if (it == mObjects.end())
        return false;
    // Contexts are turned away here and have to go through RemoveDc.
    const DWORD type = it->second->Type();
    if (IsDcType(type))
        return false;
    // Asks every live context, so the cost grows with the table. A pen still selected somewhere
    // stays valid, and its deletion succeeds once another pen has taken its place.
    for (const auto& [key, object] : mObjects) {
        const DWORD t = object->Type();
        if (IsDcType(t) && static_cast<const DeviceContext&>(*object).References(handle))
            return false;
    }
    mObjects.erase(it);
    return true;
}

// Needs no search for users. Once the context is gone, objects that only it referenced can be
// removed.
bool ObjectTable::RemoveDc(HDC dc) {
    if (!Dc(dc))
        return false;
    mObjects.erase(Key(dc));
    return true;
}

int ObjectTable::StockIndex(HGDIOBJ handle) const {
    for (const auto& [index, stock] : mStockByIndex)
        if (stock == handle)
            return index;
    return -1;
}

HGDIOBJ ObjectTable::Stock(int index) const {
    auto it = mStockByIndex.find(index);
    return it == mStockByIndex.end() ? nullptr : it->second;
}

// Made on first request and then reused, so one index keeps one handle. The brush stores the index
// instead of a colour. It joins the stock, so Remove refuses it and IsStock is true, yet
// StockIndex gives -1.
HGDIOBJ ObjectTable::SysColorBrush(int index) {
    auto it = mSysColorBrushes.find(index);
    if (it != mSysColorBrushes.end())
        return it->second;
    HGDIOBJ h = AddStock(std::make_shared<BrushObject>(BS_SOLID, 0, BrushObject::Source::SysColor, index));
    mSysColorBrushes.emplace(index, h);
    return h;
}

} // namespace gdi
