/*
 * Paints a strip's background, out-of-range shade and grid lines. SetViewRect, and Draw for lanes
 * with an option, pass a scale grid to RebuildGridRows, which keeps the line rows and range limits
 * that Draw then uses. The dots live in two one-pixel-wide bitmaps that must match the strip's
 * height and the dot pitch, so changes to either go through RebuildColumns. The metafile variant
 * overrides just the four drawing hooks, so line positions come from the same code in both.
 */
#include "panes/GraticuleDrawer.h"

#include <algorithm>
#include <cmath>

#include "panes/TimeAxis.h"
#include "platform/gdi/gdi.h"
#include "platform/vantrel/GraphService.h"
#include "platform/vantrel/IDocumentColours.h"
#include "platform/win32/com_ptr.h"

namespace StrevDraw {

namespace {

constexpr DWORD kStampRop = 0xB8074A; // the brush where the column is black, the destination where white
constexpr COLORREF kOutOfRange = RGB(245, 242, 230);
constexpr double kScreenPixelsPerMm = 3.7795276158179276;

// One memory context for every grid drawer of the process.
HDC SharedDc() {
    // Created on first use and then shared, so each user must select its bitmap out again before
    // returning: GDI allows a bitmap in one context at a time and won't delete one that is
    // selected.
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

HBITMAP WhiteColumn(int height) {
    // The height is raised to at least 1 because CreateBitmap answers a zero size with a
    // monochrome bitmap. The caller owns the result.
    HBITMAP column = CreateBitmap(1, std::max(height, 1), 1, 32, nullptr);
    HGDIOBJ old = SelectObject(SharedDc(), column);
    const RECT all{0, 0, 1, std::max(height, 1)};
    FillRect(SharedDc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(SharedDc(), old);
    return column;
}

void SetBlack(HBITMAP column, LONG row) {
    HGDIOBJ old = SelectObject(SharedDc(), column);
    SetPixel(SharedDc(), 0, row, RGB(0, 0, 0));
    SelectObject(SharedDc(), old);
}

} // namespace

GraticuleDrawer::GraticuleDrawer(LONG channel, DWORD selector, DWORD option)
    : DrawerBase(kGridKind, kChannelDataFlags, channel, selector, kNoChannel, kNoSelector), mOption(option) {
    SharedDc();
}

// Bitmaps, brush and grid source are left out: two drawers holding the same handles would delete
// them twice. The copy has no columns until RebuildColumns runs, and its scale is the default
// until SetViewRect.
GraticuleDrawer::GraticuleDrawer(const GraticuleDrawer& other)
    : DrawerBase(other), mGridRows(other.mGridRows), mPaneId(other.mPaneId), mGridColour(other.mGridColour),
      mOption(other.mOption), mGridFlags(other.mGridFlags), mDotsAtCrossings(other.mDotsAtCrossings),
      mUpperRow(other.mUpperRow), mLowerRow(other.mLowerRow), mUpperShown(other.mUpperShown),
      mLowerShown(other.mLowerShown), mGridShown(other.mGridShown) {}

GraticuleDrawer::~GraticuleDrawer() {
    if (mRowColumn)
        DeleteObject(mRowColumn);
    if (mDotColumn)
        DeleteObject(mDotColumn);
}

// The cached grid source is not replaced here. FetchLaneOption compares it with the bound source
// the next time bounds or scale are set.
HRESULT GraticuleDrawer::SetSource(LONG reserved, IUnknown* source) {
    DrawerBase::SetSource(reserved, source);
    mResetWords[0] = mResetWords[1] = 0;
    return S_OK;
}

int GraticuleDrawer::Pitch(HDC dc, bool vertical) const {
    // Without a pane or device the answer is 3, the same pitch SetBounds and Clone build with.
    if (!mDrawerData || !dc)
        return 3;
    double pane = kScreenPixelsPerMm;
    if (vertical)
        mDrawerData->GetPixelsPerMmY(&pane);
    else
        mDrawerData->GetPixelsPerMmX(&pane);
    // On a 96 dpi screen at the default pane scale, 3 * pane / device is about 3.00000005; taking
    // off 1e-6 lets ceil give 3 instead of 4. At 600 dpi the value is about 0.48 and the pitch
    // becomes 1.
    const double device = GetDeviceCaps(dc, vertical ? LOGPIXELSY : LOGPIXELSX) / 25.4;
    // The pane's 3.7795276158179276 lies a little above 96 / 25.4: a ratio of one must give 3.
    return std::max(1, static_cast<int>(std::ceil(3 * pane / device - 1e-6)));
}

HRESULT GraticuleDrawer::SetBounds(DWORD tag, const RECT* bounds) {
    DrawerBase::SetBounds(tag, bounds);
    // The bitmaps depend on height and not on position or width, so moving or widening the strip
    // reuses them. A rebuild goes back to pitch 3, and Draw adjusts it again for its device.
    if (mBounds.bottom - mBounds.top != mColumnHeight || !mRowColumn)
        RebuildColumns(3);
    if (mDrawerData)
        FetchLaneOption();
    return S_OK;
}

HRESULT GraticuleDrawer::SetScale(IDrawerDataPane* pane) {
    DrawerBase::SetScale(pane);
    if (pane)
        FetchLaneOption();
    return S_OK;
}

// Callers must make sure mDrawerData is set, as it is used here unchecked. If the pane gives no
// option or no source is bound, the earlier option, mode and grid source stay in place.
void GraticuleDrawer::FetchLaneOption() {
    DWORD option = 0;
    if (mDrawerData->GetLaneOption(mLane, &option) != S_OK || !mSource)
        return;
    mLaneOption = option;
    mGridMode = 2;
    const auto source = mSource.Query<IRecordSource>(IID_IRecordSource);
    if (!source)
        return;
    // The grid source is made once per bound source, because this runs on each SetBounds and
    // SetScale with a pane.
    if (!mGridSource || mGridSourceOf.Get() != mSource.Get()) {
        ComPtr<IUnknown> made;
        source->CreateGridSource(mChannel, mSelector, made.Put());
        mGridSource = made.Query<IRecordGridSource>(IID_IRecordGridSource);
        mGridSourceOf = mSource;
    }
    // This has to come before the ConfigureDrawer calls, since it may change mGridMode. If the
    // mode stays 2, the last call below sends 7.
    if (mGridSource)
        mGridSource->UpdateGridMode(10, &mGridMode);
    source->ConfigureDrawer(0, 0);
    source->ConfigureDrawer(kGridDataKey, 7);
    source->ConfigureDrawer(kGridModeKey, mGridMode + 5);
}

// Remakes both columns from the current bounds and grid rows, and records the height Stamp copies
// and the pitch Draw compares. With height 10 and pitch 3, the dot column is black at rows 0, 3, 6
// and 9.
void GraticuleDrawer::RebuildColumns(int pitch) {
    mColumnHeight = mBounds.bottom - mBounds.top;
    mDotPitch = pitch;
    ++mColumnBuilds;
    if (mDotColumn)
        DeleteObject(mDotColumn);
    if (mRowColumn)
        DeleteObject(mRowColumn);
    mDotColumn = WhiteColumn(mColumnHeight);
    for (LONG row = 0; row < mColumnHeight; row += pitch)
        SetBlack(mDotColumn, row);
    mRowColumn = WhiteColumn(mColumnHeight);
    // Rows outside the strip stay in mGridRows but get no dot, so they can appear once the strip
    // grows.
    for (const LONG row : mGridRows)
        if (row >= 0 && row < mColumnHeight)
            SetBlack(mRowColumn, row);
}

HRESULT GraticuleDrawer::GetLayout(IDrawerDataPane*, DWORD* layer, LONG* left, LONG* right) {
    return WriteLayout(0x80000000u, 0, 0, layer, left, right);
}

HRESULT GraticuleDrawer::QueryDataByPosition(DWORD_PTR, LONGLONG, double* value, LONG*) {
    if (value)
        *value = 0.0;
    return S_FALSE;
}

HRESULT GraticuleDrawer::SetViewRect(DWORD_PTR pane, LONG, const double* scale, IUnknown* grid) {
    // A pane id of zero accepts calls from whichever pane makes them.
    if (mPaneId != 0 && pane != mPaneId)
        return S_FALSE;
    // Forgetting the last record makes the next Draw fetch the record's own grid again, if the
    // lane has an option.
    mLastRecord = -1;
    // The scale must be stored before the grid is read, because RebuildGridRows places the range
    // limits with it.
    if (scale) {
        mScale[0] = scale[0];
        mScale[1] = scale[1];
    }
    if (grid) {
        RebuildGridRows(grid);
        if (mGridSource)
            mGridSource->SetChannelGrid(grid);
    }
    RequestRedraw();
    return S_OK;
}

// An object without the tick interface changes nothing, so the previous rows and limits stay.
void GraticuleDrawer::RebuildGridRows(IUnknown* object) {
    auto grid = QueryInterfacePtr<IScaleStripTicks>(object, IID_IScaleStripTicks);
    if (!grid)
        return;
    mUpperShown = mLowerShown = false;
    mGridFlags &= ~0xC0000000u;
    mGridRows.clear();
    LONG count = 0;
    if (grid->GetTickCount(&count) != S_OK || count < 0) {
        // Both bits together make HasGrid false, and Draw then paints neither shade nor lines. A
        // tick count of zero is different: it is a valid grid that happens to have no rows.
        mGridFlags |= 0xC0000000u;
    } else {
        std::vector<ScaleTick> ticks(static_cast<std::size_t>(count));
        LONG returned = 0;
        if (count > 0 && grid->GetTicks(count, ticks.data(), &returned) == S_OK)
            for (LONG i = 0; i < std::min(returned, count); ++i)
                mGridRows.push_back(ticks[static_cast<std::size_t>(i)].offset);
        double low = NAN, high = NAN;
        if (grid->GetRangeLimits(&low, &high) == S_OK) {
            // Maps the limits to rows, then orders them so that a is the upper one. With scale
            // {-2, -100}, limits 20 and 80 become 160 and 40, swapped to 40 and 160; in a strip
            // 200 high, the shade covers rows 0 to 39 and 160 to 199.
            double a = (mScale[1] + low) * mScale[0], b = (mScale[1] + high) * mScale[0];
            if (b < a)
                std::swap(a, b);
            const double height = mBounds.bottom - mBounds.top;
            // Only a limit strictly inside the strip is kept. The NaN presets fail the isfinite
            // test if the call leaves a limit unwritten.
            mUpperShown = std::isfinite(a) && a > 0 && a < height;
            mLowerShown = std::isfinite(b) && b > 0 && b < height;
            if (mUpperShown)
                mUpperRow = static_cast<LONG>(a);
            if (mLowerShown)
                mLowerRow = static_cast<LONG>(b);
        }
    }
    if (mRowColumn)
        DeleteObject(mRowColumn);
    // Only the row column is remade, as the dot column does not depend on the grid. It uses
    // mColumnHeight, the height Stamp copies, which is -1 before the first SetBounds; that gives a
    // one-pixel bitmap that SetBounds then replaces.
    mRowColumn = WhiteColumn(mColumnHeight);
    for (const LONG row : mGridRows)
        if (row >= 0 && row < mColumnHeight)
            SetBlack(mRowColumn, row);
}

HRESULT GraticuleDrawer::Invalidate(DWORD) {
    mLastRecord = -1;
    return S_OK;
}

// The raster operation paints with the brush selected in dc, so SelectGridColour must have run
// first.
void GraticuleDrawer::Stamp(HDC dc, HBITMAP column, LONG x) {
    HGDIOBJ old = SelectObject(SharedDc(), column);
    BitBlt(dc, x, 0, 1, mColumnHeight, SharedDc(), 0, 0, kStampRop);
    SelectObject(SharedDc(), old);
}

void GraticuleDrawer::StampRows(HDC dc, LONG from, LONG to, int pitch) {
    for (LONG x = from; x < to; x += pitch)
        Stamp(dc, mRowColumn, x);
}

void GraticuleDrawer::StampColumns(HDC dc, double p, double spacing, bool& drawn) {
    // The loop ends only when a position passes the right edge, so a zero, negative or NaN spacing
    // would keep it running.
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(p))
        return;
    for (;; p += spacing) {
        // The running position is rounded, not the spacing, so fractions don't add up to a drift:
        // from 10 with spacing 12.5 the columns are 10, 23 and 35.
        const LONG x = static_cast<LONG>(std::floor(p + 0.5));
        if (x >= mBounds.right)
            break;
        if (x >= mBounds.left) {
            StampColumn(dc, x);
            drawn = true;
        }
    }
}

// With dots only where grid lines cross, a vertical line is the grid rows' column: a dot at each row.
void GraticuleDrawer::StampColumn(HDC dc, LONG x) {
    Stamp(dc, mDotsAtCrossings ? mRowColumn : mDotColumn, x);
}

void GraticuleDrawer::SelectGridColour(HDC dc, COLORREF colour) {
    mBrush = CreateSolidBrush(colour);
    mOldBrush = SelectObject(dc, mBrush);
}

void GraticuleDrawer::EndGrid(HDC dc) {
    if (!mBrush)
        return;
    // The brush must be selected out before it is deleted, since GDI won't delete a selected
    // object.
    SelectObject(dc, mOldBrush);
    DeleteObject(mBrush);
    mBrush = nullptr;
}

HRESULT GraticuleDrawer::Draw(HDC dc, LONGLONG from, LONGLONG to, LONGLONG recordOffset, LONG record, LONG x,
                              const RECT* clip, DWORD, const TimeAxisLayout* layout, const RecordTime*) {
    const LONG height = mBounds.bottom - mBounds.top;
    const LONG left = clip ? clip->left : x;
    const LONG right = clip ? clip->right : x + static_cast<LONG>(to - from);
    if (!(mGridFlags & 0x20000000u)) {
        COLORREF background = RGB(255, 255, 255);
        if (!HasGrid())
            background = GetSysColor(COLOR_3DLIGHT);
        else if (mDrawerData)
            mDrawerData->GetBackgroundColour(&background);
        HBRUSH brush = CreateSolidBrush(background);
        const RECT visible{left, 0, right, height};
        FillRect(dc, &visible, brush);
        DeleteObject(brush);
    }
    // A lane whose option asks for each record's own grid takes it when the record changes.
    if (mLaneOption != 0 && record != mLastRecord && mGridSource) {
        // This comes before the shade and the stamps because it replaces the rows and limits they
        // read. The record is remembered at the end even if no grid was returned, so the request
        // isn't repeated until the record changes or Invalidate is called.
        ComPtr<IUnknown> grid;
        if (mGridSource->GetRecordGrid(record, grid.Put()) == S_OK && grid)
            RebuildGridRows(grid.Get());
    }
    DWORD laneOption = 0, paneOptions = 0;
    if (mDrawerData)
        mDrawerData->GetPaneOptions(&laneOption, &paneOptions);
    if (record > 0 && recordOffset > 0 && recordOffset < to - from && !(paneOptions & 0x40000000u)) {
        // The line marks where a later record begins inside the drawn span, two columns ahead of
        // its offset: with x 0 and offset 50 it fills column 48.
        const LONG column = x + static_cast<LONG>(recordOffset) - 2;
        const RECT line{column, 0, column + 1, height};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (mGridShown && HasGrid()) {
        // The shade goes down before the dots so that grid lines remain visible on top of it.
        HBRUSH shade = CreateSolidBrush(kOutOfRange);
        if (mUpperShown) {
            const RECT above{left, 0, right, mUpperRow};
            FillRect(dc, &above, shade);
        }
        if (mLowerShown) {
            const RECT below{left, mLowerRow, right, height};
            FillRect(dc, &below, shade);
        }
        DeleteObject(shade);
        COLORREF colour = mGridColour;
        if (mDrawerData)
            mDrawerData->DeriveColour(mGridColour, &colour);
        SelectGridColour(dc, colour);
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        if (!mDotsAtCrossings && !(mGridFlags & 0x80000000u)) {
            const int pitch = Pitch(dc, false);
            // The data position at the strip's left edge: the dots stay with the data as it scrolls.
            const LONGLONG absolute = from + (mBounds.left - x);
            // The second modulo keeps the remainder non-negative for negative positions. With
            // pitch 3 and left and x at 0, position 100 leaves 1, so the first dot is at column 2;
            // after scrolling to 101 it is at column 1. Both are data position 102.
            const LONG remainder = static_cast<LONG>(((absolute % pitch) + pitch) % pitch);
            StampRows(dc, remainder == 0 ? mBounds.left : mBounds.left + (pitch - remainder), mBounds.right,
                      pitch);
        }
        if (layout && layout->HasTicks()) {
            // The vertical lines' dots follow the device's vertical pitch.
            if (const int pitch = Pitch(dc, true); pitch != mDotPitch)
                RebuildColumns(pitch);
            bool drawn = false;
            // Ticks count from the record's offset: x 0, offset 50, first tick 5 and spacing 20
            // give columns 55, 75 and 95.
            StampColumns(
                dc, static_cast<double>(x) + static_cast<double>(recordOffset) + layout->firstTickPosition,
                layout->pixelsPerMinorTick, drawn);
        }
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        EndGrid(dc);
    }
    mLastRecord = record;
    return S_OK;
}

HRESULT GraticuleDrawer::Clone(DWORD flags, IStrevRecordDrawer** copy) {
    if (!copy)
        return E_POINTER;
    GraticuleDrawer* drawer =
        (flags & 0x40000000u) ? new MetafileGraticuleDrawer(*this) : new GraticuleDrawer(*this);
    // The copy constructor leaves the bitmaps null, so they are built before the copy is handed
    // out. The caller still has to bind a source and a pane to it.
    drawer->RebuildColumns(3);
    *copy = drawer;
    drawer->AddRef();
    return S_OK;
}

// This and EndGrid replace the base pair together: the base brush is never made here, and the pen
// is the object to restore and delete.
void MetafileGraticuleDrawer::SelectGridColour(HDC dc, COLORREF colour) {
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    mPen = ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, &brush, 0, nullptr);
    mOldPen = SelectObject(dc, mPen);
}

void MetafileGraticuleDrawer::EndGrid(HDC dc) {
    if (!mPen)
        return;
    SelectObject(dc, mOldPen);
    DeleteObject(mPen);
    mPen = nullptr;
}

// The range and pitch don't matter here: each grid row becomes one line across the strip, and the
// pen supplies the dots.
void MetafileGraticuleDrawer::StampRows(HDC dc, LONG, LONG, int) {
    for (const LONG row : mGridRows) {
        if (row < 0)
            continue;
        MoveToEx(dc, mBounds.left, row, nullptr);
        LineTo(dc, mBounds.right, row);
    }
}

void MetafileGraticuleDrawer::StampColumn(HDC dc, LONG x) {
    if (!DotsAtCrossings()) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, mBounds.bottom - mBounds.top);
        return;
    }
    // A dot at a crossing is a stroke one unit long, from x to x + 1, on each grid row that isn't
    // negative.
    for (const LONG row : mGridRows) {
        if (row < 0)
            continue;
        MoveToEx(dc, x, row, nullptr);
        LineTo(dc, x + 1, row);
    }
}

HRESULT GraticuleDrawer::UpdateColours(IUnknown* document, LONG, LONG) {
    const auto colours = QueryInterfacePtr<IDocumentColours>(document, IID_IDocumentColours);
    DocumentDisplay display;
    // If the colours can't be read, the current settings stay and the call still succeeds. New
    // settings show at the next Draw, as no redraw is requested here.
    if (!colours || colours->GetDisplay(&display) != S_OK)
        return S_OK;
    mGridShown = display.gridShown != 0;
    mOption = display.gridOption;
    mDotsAtCrossings = display.dotsAtCrossings;
    return S_OK;
}

} // namespace StrevDraw
