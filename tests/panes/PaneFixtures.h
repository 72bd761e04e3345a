/*
 * Replaces the window around a lane, so that lanes can be drawn and checked pixel by pixel without
 * one. A lane asks FakeOwner for its modes and its column mapping and reports invalidated
 * rectangles and scrolls back to it. FillDrawer paints blocks whose place shows which range was
 * requested, and Canvas holds the pixels to read. Tests set the public fields first and read the
 * recorded vectors afterwards.
 */
#pragma once
// A lane owner that records what lanes ask of it, and a drawer that fills its
// strip with one colour and records its Draw calls.

#include <vector>

#include "panes/ChildPaneBase.h"
#include "panes/DrawerBase.h"
#include "platform/gdi/gdi.h"

namespace panes_test {

struct FakeOwner : StrevDraw::LaneOwner {
    IDrawerDataPane* DrawerData() override { return nullptr; }
    bool DrawsBuffered() const override { return buffered; }
    bool IsSampling() const override { return sampling; }
    DWORD OptionWord() const override { return 0x80000000u; }
    bool TakeNewRecordFlag() override { return false; }
    void MarkAllLanesDirty() override {}
    void InvalidateLane(const RECT& r) override { invalidated.push_back(r); }
    void ScrollLaneRegion(int dx, const RECT&) override { scrolled.push_back(dx); }
    // One column per position, moved by columnShift: with a shift of 10, position 90 stands at
    // column 100.
    LONG ColumnOfPosition(LONGLONG position) const override {
        return static_cast<LONG>(position) + columnShift;
    }

    bool buffered = true;
    bool sampling = false;
    LONG columnShift = 0;
    std::vector<RECT> invalidated;
    std::vector<int> scrolled;
};

struct DrawCall {
    LONGLONG from, to;
    LONG x;
};

class FillDrawer : public StrevDraw::DrawerBase {
public:
    FillDrawer(DWORD kind, COLORREF colour, LONG overhang = 0)
        : DrawerBase(kind, 0, -1, StrevDraw::kNoSelector, StrevDraw::kNoChannel, StrevDraw::kNoSelector),
          mColour(colour), mOverhang(overhang) {}
    // The same overhang is reported on both sides, and null out pointers are skipped.
    HRESULT GetLayout(IDrawerDataPane*, DWORD* layer, LONG* left, LONG* right) override {
        if (layer)
            *layer = 0;
        if (left)
            *left = mOverhang;
        if (right)
            *right = mOverhang;
        return S_OK;
    }
    HRESULT QueryDataByPosition(DWORD_PTR, LONGLONG, double*, LONG*) override { return S_FALSE; }
    HRESULT SetViewRect(DWORD_PTR, LONG, const double*, IUnknown*) override { return S_OK; }
    HRESULT Invalidate(DWORD) override { return S_OK; }
    HRESULT Draw(HDC dc, LONGLONG from, LONGLONG to, LONGLONG, LONG, LONG x, const RECT*, DWORD,
                 const TimeAxisLayout*, const RecordTime*) override {
        calls.push_back({from, to, x});
        HBRUSH brush = CreateSolidBrush(mColour);
        // One column per position from x on: 1000 to 1100 at x 10 fills columns 10 to 109. Rows
        // count from the lane's own top, so the device context has to be set up for that by the
        // caller.
        const RECT r{x, 0, x + static_cast<LONG>(to - from), Bounds().bottom - Bounds().top};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return S_OK;
    }
    HRESULT HitTest(DWORD, DWORD_PTR, LONG, LONG, LONG*) override { return S_FALSE; }
    // The column it has drawn up to, when it says (extent >= 0).
    HRESULT GetExtent(LONGLONG, LONGLONG, LONGLONG* out) override {
        // A negative extent leaves out untouched, so the caller has to look at the result before
        // using it.
        if (extent < 0)
            return S_FALSE;
        *out = extent;
        return S_OK;
    }

    std::vector<DrawCall> calls;
    LONGLONG extent = -1;

private:
    COLORREF mColour;
    LONG mOverhang;
};

class Lane : public StrevDraw::ChildPaneBase {
public:
    using ChildPaneBase::ChildPaneBase;
    void LoadLaneState(Ovo::BinIStream&) override {}
    void SaveLaneState(Ovo::BinOStream&) override {}
};

// A memory device context over a white bitmap.
struct Canvas {
    // Initialised before the constructor body, which selects the bitmap into it.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int width, int height) {
        bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A copy would free the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

} // namespace panes_test
