/*
 * Paints one channel's records into a strip of columns: the trace as pen segments, its events as
 * vertical lines with a round marker. Both drawers read from an object that mData creates, a
 * segment source or an event enumerator, and Draw keeps it for the next strip only under
 * kDrawKeepSources. The trace drawer drops its source when the scale, the colours or the record
 * source change, so that the next Draw creates one for the new state. GetExtent tells how far the
 * kept object has got.
 */
#include "panes/TraceDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/SysColours.h"
#include "platform/gdi/gdi.h"
#include "platform/vantrel/IRecordSource.h"

namespace StrevDraw {

namespace {

// Counted in points, two to a segment. It stays a multiple of four because DrawSegments reckons
// four points to a position: a full buffer serves 64 positions.
constexpr int kPointBuffer = 256;

// One count of 2 for every two-point segment of a full buffer.
const DWORD* SegmentCounts() {
    // Built on the first call and kept, so the pointer stays valid. DrawSegments passes at most
    // 256 / 2 = 128 segments, which is the length of this array.
    static const auto counts = [] {
        std::array<DWORD, kPointBuffer / 2> c{};
        c.fill(2);
        return c;
    }();
    return counts.data();
}

// Without a pane, or when the pane answers anything but S_OK, the colour comes back as it was
// passed in, whatever the call wrote to the result.
COLORREF Derived(IDrawerDataPane* pane, COLORREF colour) {
    COLORREF derived = colour;
    if (pane && pane->DeriveColour(colour, &derived) != S_OK)
        derived = colour;
    return derived;
}

// Only the horizontal factor is returned. It is 1.0 without a pane or after a failed call, so
// callers can multiply by it without a test.
double DeviceScale(IDrawerDataPane* pane) {
    double x = 1.0, y = 1.0;
    if (pane && pane->GetDeviceScale(&x, &y) != S_OK)
        x = 1.0;
    return x;
}

} // namespace

PolyLineTraceDrawer::PolyLineTraceDrawer(LONG channel, DWORD selector, COLORREF colour, int lineWidth)
    : DrawerBase(kTraceKind, kChannelDataFlags, channel, selector, kNoChannel, kNoSelector), mColour(colour),
      mLineWidth(lineWidth) {}

// The overlay interface is asked of mSource, so the base class has to take the source first. An
// empty mOverlay is a normal state: Draw then continues a kept segment source from strip to strip.
HRESULT PolyLineTraceDrawer::SetSource(LONG reserved, IUnknown* source) {
    DrawerBase::SetSource(reserved, source);
    mOverlay = mSource.Query<IOverlaySource>(IID_IOverlaySource);
    mSegments.Reset();
    mExtentOffset = 0;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::GetLayout(IDrawerDataPane*, DWORD* layer, LONG* left, LONG* right) {
    // A column's stroke starts with the join from the column before it: a strip drawn again needs
    // the column before it (where the join starts) and the column after it (whose join reaches in).
    return WriteLayout(0x60000000u, 1, 1, layer, left, right);
}

HRESULT PolyLineTraceDrawer::QueryDataByPosition(DWORD_PTR pane, LONGLONG position, double* value,
                                                 LONG* valid) {
    if (mChannel < 0 || !mData || !ForThisPane(pane)) {
        if (value)
            *value = 0.0;
        return S_FALSE;
    }
    // Starts at 0, so the value counts as not valid if the call writes nothing. The value is
    // fetched in either case, and the caller has to look at valid as well as at the returned code.
    LONG ok = 0;
    mData->IsValueValid(RequestKey(), position, mChannel, &ok);
    if (valid)
        *valid = ok;
    return mData->GetValue(RequestKey(), position, mChannel, value);
}

HRESULT PolyLineTraceDrawer::SetViewRect(DWORD_PTR pane, LONG, const double* scale, IUnknown*) {
    if (!ForThisPane(pane))
        return S_FALSE;
    // A null scale keeps the previous pair, but the source is still dropped: mScale is handed over
    // when a source is created.
    if (scale) {
        mScale[0] = scale[0];
        mScale[1] = scale[1];
    }
    mSegments.Reset();
    RequestRedraw();
    return S_OK;
}

HRESULT PolyLineTraceDrawer::Invalidate(DWORD) {
    if (mAttached) {
        if (auto source = mSource.Query<IRecordSource>(IID_IRecordSource))
            source->RefreshDrawer(static_cast<IStrevRecordDrawer*>(this), &mExtentOffset);
    }
    mSegments.Reset();
    return S_OK;
}

HRESULT PolyLineTraceDrawer::UpdateColours(IUnknown* document, LONG, LONG channel) {
    // With 4 in the selector's low byte and a display channel set, the style is looked up under
    // the display channel. The filter below compares with the same number, and a channel of -1
    // passes it for every drawer.
    const LONG own = (mSelector & 0xFFu) == 4 && mDisplayChannel != kNoChannel ? mDisplayChannel : mChannel;
    const auto colours = QueryInterfacePtr<IDocumentColours>(document, IID_IDocumentColours);
    if (!colours || (channel != -1 && channel != own))
        return S_OK;
    // The members change only on S_OK. A style width of 0 or less is raised to 1.
    COLORREF colour = mColour;
    LONG width = mLineWidth;
    if (colours->GetTraceStyle(own, &colour, &width) == S_OK) {
        mColour = colour;
        mLineWidth = std::max<LONG>(width, 1);
    }
    mSegments.Reset();
    return S_OK;
}

HRESULT PolyLineTraceDrawer::Activate(DWORD_PTR pane, DWORD on) {
    // From here on ForThisPane turns away calls that name another pane; an id of 0 would accept
    // every pane.
    mPaneId = pane;
    return DrawerBase::Activate(pane, on);
}

HRESULT PolyLineTraceDrawer::GetExtent(LONGLONG, LONGLONG, LONGLONG* extent) {
    // In the pane's columns: where the kept segment source stands, the first column it has not
    // drawn. Without one the drawer has nothing pending.
    LONGLONG position = 0;
    if (!mSegments || mSegments->GetPosition(&position) != S_OK)
        return S_FALSE;
    if (extent)
        *extent = position;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::Deactivate(LONG a, LONG b) {
    mSegments.Reset();
    return DrawerBase::Deactivate(a, b);
}

HRESULT PolyLineTraceDrawer::HitTest(DWORD kind, DWORD_PTR pane, LONG x, LONG y, LONG* result) {
    if (!ForThisPane(pane) || !mData)
        return S_FALSE;
    DWORD flags = mDataFlags;
    if (mLaneOption)
        flags &= ~0x3000u;
    // The low byte comes from the selector alone, the rest from the flags and kind together:
    // 0x1234 with selector 0x04 gives 0x1204, and the bits added below make it 0x82001304.
    flags = ((flags | kind) & ~0xFFu) | (mSelector & 0xFFu);
    return mData->HitTest(flags | 0x82000100u, mChannel, x, y, result);
}

HRESULT PolyLineTraceDrawer::GetPaneId(DWORD_PTR* pane) {
    if (pane)
        *pane = mPaneId;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::ReleaseSources() {
    mSegments.Reset();
    return S_OK;
}

// Builds the key for CreateSegmentSource. Flags 0x80003001 with mLaneOption set and selector 4
// lose 0x3000, take 04 as low byte, gain 0x2000000 and lose the top bit, which leaves 0x02000004.
DWORD PolyLineTraceDrawer::SegmentKey() const {
    DWORD flags = mDataFlags;
    if (mLaneOption)
        flags &= ~0x3000u;
    flags = (flags & ~0xFFu) | (mSelector & 0xFFu);
    return (flags | 0x2000000u) & ~0x80000000u;
}

// Takes one of two ways: it continues the kept source if that stands at the strip's start, or it
// creates a source for the strip. Dropping on kDrawDropSources comes first, so such a strip cannot
// continue an old source.
HRESULT PolyLineTraceDrawer::Draw(HDC dc, LONGLONG from, LONGLONG to, LONGLONG recordOffset, LONG record,
                                  LONG x, const RECT* clip, DWORD flags, const TimeAxisLayout*,
                                  const RecordTime*) {
    if (flags & kDrawDropSources)
        mSegments.Reset();
    bool clipped = false;
    bool drawn = false;
    // A kept source continues only where records are not laid over one another.
    if (mSegments && !mOverlay) {
        LONGLONG current = 0;
        mSegments->GetPosition(&current);
        // For a strip from 500, a source standing at 501 gives -1: column 500 is already drawn, so
        // the strip starts at 501 and one column further right. A source at 500 goes on as it is,
        // and one at any other position is dropped.
        const LONGLONG difference = from - current;
        if (difference == -1) {
            ++from;
            ++x;
        } else if (difference != 0) {
            mSegments.Reset();
        }
        if (mSegments && from < to) {
            DrawSegments(dc, to - from, x, 0, record);
            drawn = true;
        }
    }
    DWORD mode = kOverlayNormal;
    LONGLONG offset = 0;
    if (!drawn && mOverlay && mOverlay->GetRecordOverlay(record, &mode, &offset) != S_OK) {
        // The failed call may have written one of the two, so both are put back.
        mode = kOverlayNormal;
        offset = 0;
    }
    // Records in the own-colour mode are left out unless a derived class makes IsOverlayVisible
    // true. The low word alone decides here, while the source is given the whole mode.
    if (!drawn && !((mode & 0xFFFF) == kOverlayOwnColour && !IsOverlayVisible())) {
        // A strip that begins before the record: nothing is drawn left of its first sample.
        if (recordOffset > 0) {
            // With from 100, x 20 and a recordOffset of 15, the strip now starts at 115 in column
            // 35. One that ends at or before 115 holds nothing of the record and returns before
            // the clip region is touched.
            from += recordOffset;
            x += static_cast<LONG>(recordOffset);
            if (from >= to)
                return S_OK;
            const LONG height = mBounds.bottom - mBounds.top;
            IntersectClipRect(dc, x, clip ? clip->top : 0,
                              clip ? clip->right : x + static_cast<LONG>(to - from),
                              clip ? clip->bottom : height);
            clipped = true;
        }
        // The record's own positions behind the pane's.
        if (mOverlay)
            mSegments.Reset();
        // The offset moves the positions read, not the columns: from 100 with offset 1000 reads
        // from 1100 and still draws at x.
        if (!mSegments && mData)
            mData->CreateSegmentSource(SegmentKey(), mChannel, from + offset, to + offset, -1, 0x7FFFFFFF,
                                       mScale, mode, mSegments.Put());
        if (mSegments)
            DrawSegments(dc, to - from, x, mode, record);
    }
    if (!(flags & kDrawKeepSources))
        mSegments.Reset();
    if (clipped)
        SelectClipRgn(dc, nullptr);
    return S_OK;
}

// Needs mSegments set; both calls in Draw test it. Drawing starts at the source's own position,
// which the caller has already matched to column x.
LONGLONG PolyLineTraceDrawer::DrawSegments(HDC dc, LONGLONG count, LONG x, DWORD colourMode, LONG record) {
    WORD option = 0;
    if (mDrawerData)
        mDrawerData->GetOptionFlag(&option);
    // Without the option the pen is one pixel wide and mLineWidth has no effect. With it, a width
    // of 2 at scale 1.5 gives 3.
    double d = 1.0;
    int width = 1;
    if (option) {
        d = DeviceScale(mDrawerData);
        width = static_cast<int>(mLineWidth * d);
    }
    COLORREF colour = mColour;
    if (mOverlay && (colourMode & 0xFFFF) == kOverlayOwnColour)
        colour = SegmentColour(record, colour);
    else if (mOverlay && (colourMode & 0xFFFF) == kOverlayBlack)
        colour = RGB(0, 0, 0);
    if ((colourMode & 0xFFFF) == kOverlayDimmed)
        colour = LightenColor(colour, 50.0 / 180.0);
    // Comes last, so the pane derives from the colour that the display mode and the dimming have
    // produced.
    colour = Derived(mDrawerData, colour);
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    // The lower limit of 1 matters where the scaled width is cut to 0, as for 1 * 0.5.
    HPEN pen = option ? ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, static_cast<DWORD>(std::max(width, 1)),
                                     &brush, 0, nullptr)
                      : CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);

    POINT points[kPointBuffer];
    LONGLONG position = 0;
    mSegments->GetPosition(&position);
    LONGLONG remaining = count;
    LONG column = x;
    while (remaining > 0) {
        LONG n = 0;
        LONGLONG consumed = 0;
        // A position gives at most four points: asking for no more keeps the source from
        // running past the strip.
        const LONG room = static_cast<LONG>(std::min<LONGLONG>(remaining * 4, kPointBuffer));
        // The positions that fit the room: 10 remaining give room 40 and asked 10, while 100
        // remaining give room 256 and asked 64, so a wide strip takes several rounds.
        const LONG asked = (room + 3) / 4;
        mSegments->NextSegments(position, column, room, points, &n, &consumed);
        // Keeps the count within the buffer and even, since the points are drawn in pairs: 7
        // becomes 6.
        n = std::clamp<LONG>(n, 0, room) & ~1;
        if (n > 0) {
            // Flat caps add nothing beyond an end point, so vertical segments are lengthened by d
            // - 1: at scale 3 a second y of 40 becomes 42, at scale 1 it stays.
            if (option && (colourMode & 0xFFFF) != 1)
                for (LONG i = 0; i < n; i += 2)
                    if (points[i].x == points[i + 1].x)
                        points[i + 1].y = static_cast<LONG>(points[i + 1].y + d - 1);
            PolyPolyline(dc, points, SegmentCounts(), static_cast<DWORD>(n / 2));
        }
        // A source that covers no positions would never end the loop.
        if (consumed <= 0)
            break;
        // A source may cover more than was left; the cap keeps the returned count from exceeding
        // count.
        consumed = std::min(consumed, remaining);
        position += consumed;
        column += static_cast<LONG>(consumed);
        remaining -= consumed;
        // Fewer positions than asked, with room left in the buffer, means the source has run out.
        // If the buffer is full, only the points ran out and the loop goes on.
        if (consumed < asked && n < room)
            break;
    }
    // GDI does not delete a pen that is still selected, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return count - remaining;
}

EventDrawer::EventDrawer(LONG channel, DWORD selector)
    : DrawerBase(kEventKind, kChannelDataFlags, channel, selector, kNoChannel, kNoSelector) {}

HRESULT EventDrawer::SetSource(LONG reserved, IUnknown* source) {
    DrawerBase::SetSource(reserved, source);
    mOverlay = mSource.Query<IOverlaySource>(IID_IOverlaySource);
    return S_OK;
}

// A marker spreads to both sides of its event, 3 columns at 96 dpi and 6 at 192, so the strip asks
// for ten columns each way where the trace asks for one.
HRESULT EventDrawer::GetLayout(IDrawerDataPane*, DWORD* layer, LONG* left, LONG* right) {
    return WriteLayout(0x40000000u, 10, 10, layer, left, right);
}

HRESULT EventDrawer::QueryDataByPosition(DWORD_PTR, LONGLONG, double* value, LONG*) {
    if (value)
        *value = 0.0;
    return S_FALSE;
}

HRESULT EventDrawer::QueryData(LONGLONG, double* value) {
    if (value)
        *value = 0.0;
    return S_FALSE;
}

HRESULT EventDrawer::Invalidate(DWORD) {
    mLastEventPosition = -1.0;
    return S_OK;
}

HRESULT EventDrawer::Activate(DWORD_PTR pane, DWORD on) {
    // No record from 0 up matches -1, so the next Draw creates a new enumerator even if one was
    // kept.
    mLastRecord = -1;
    return DrawerBase::Activate(pane, on);
}

HRESULT EventDrawer::GetExtent(LONGLONG, LONGLONG, LONGLONG* extent) {
    if (!mEvents || mLastRecord != mSourceCookie)
        return S_FALSE;
    if (extent)
        *extent = static_cast<LONGLONG>(mLastEventPosition);
    return S_OK;
}

HRESULT EventDrawer::UpdateColours(IUnknown* document, LONG, LONG channel) {
    const auto colours = QueryInterfacePtr<IDocumentColours>(document, IID_IDocumentColours);
    if (!colours || (channel != -1 && channel != mChannel))
        return S_OK;
    // mColours may stay empty: Draw then selects no brush of its own for the markers.
    mColours.Reset();
    colours->GetEventColours(mChannel, mColours.Put());
    return S_OK;
}

HRESULT EventDrawer::ReleaseSources() {
    mEvents.Reset();
    return S_OK;
}

HRESULT EventDrawer::Draw(HDC dc, LONGLONG from, LONGLONG to, LONGLONG recordOffset, LONG record, LONG x,
                          const RECT*, DWORD flags, const TimeAxisLayout*, const RecordTime*) {
    if (flags & kDrawDropSources)
        mEvents.Reset();
    auto source = mSource.Query<IRecordSource>(IID_IRecordSource);
    if (!source || !mData || mChannel < 0)
        return S_FALSE;
    // A kept enumerator serves only the record it was made for.
    if (!mEvents || mLastRecord != record) {
        mEvents.Reset();
        LONG first = 0, end = 0;
        // The end index only tells whether the strip holds an event at all; the loop below stops
        // by position. An empty range leaves no enumerator behind, so the next strip searches
        // again.
        if (mOverlay) {
            if (mOverlay->GetEventRange(mChannel, record, from, to, &first, &end) != S_OK || first >= end)
                return S_OK;
        } else if (source->FirstEventAt(mChannel, record, from, &first) != S_OK ||
                   source->EndEventAt(mChannel, record, to, &end) != S_OK || first >= end) {
            return S_OK;
        }
        const DWORD key = ((mDataFlags & ~0xFFu) | (mSelector & 0xFFu)) | 0x80000000u;
        if (mData->CreateEventEnumerator(key, mChannel, 0x40000000u, record, first, mEvents.Put()) != S_OK)
            return S_FALSE;
        mLastRecord = record;
    }
    // Never below 1: 96 dpi gives a radius of 3, 144 dpi gives 4 and 300 dpi gives 9.
    const double s = std::max(GetDeviceCaps(dc, LOGPIXELSX) / 96.0, 1.0);
    const int radius = static_cast<int>(3 * s);
    // On a device whose pixels are not square the marker is widened to stay round.
    const double aspect =
        static_cast<double>(GetDeviceCaps(dc, LOGPIXELSX)) / std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
    // At 600 by 300 dpi the aspect is 2 and the radius 18, so the marker reaches 36 columns to
    // each side.
    const int across = aspect > 1 ? static_cast<int>(radius * aspect) : radius;
    const LOGBRUSH silver{BS_SOLID, RGB(192, 192, 192), 0};
    // The low bit is set for a raster display (1) and clear for a raster printer (2). PS_ALTERNATE
    // exists only for cosmetic pens, so other devices get a dotted geometric pen whose width
    // follows the resolution.
    HPEN line = (GetDeviceCaps(dc, TECHNOLOGY) & 1)
                    ? ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &silver, 0, nullptr)
                    : ExtCreatePen(PS_GEOMETRIC | PS_DOT, static_cast<DWORD>(s), &silver, 0, nullptr);
    HPEN outline = CreatePen(PS_SOLID, 1, Derived(mDrawerData, RGB(0, 0, 0)));
    HGDIOBJ oldPen = SelectObject(dc, line);
    HGDIOBJ oldBrush = nullptr;
    HBRUSH marker = nullptr;
    const LONG height = mBounds.bottom - mBounds.top;
    const double recordColumn = static_cast<double>(x) + static_cast<double>(recordOffset);
    LONGLONG position = 0;
    while (mEvents->Next(&position) == S_OK) {
        double pixel = 0.0;
        source->PositionToPixel(0x80000000u, position, &pixel);
        // In the pane's columns, as the lanes measure new data.
        mLastEventPosition = static_cast<double>(from + recordOffset) + pixel;
        if (position >= to)
            break;
        // The pixel counts from the record's start: x 20, recordOffset 15 and pixel 7.6 give
        // column 43. Taking the floor also rounds properly left of column 0, where a plain cast
        // would round towards zero.
        const LONG column = static_cast<LONG>(std::floor(pixel + 0.5 + recordColumn));
        SelectObject(dc, line);
        MoveToEx(dc, column, 0, nullptr);
        LineTo(dc, column, height);
        SelectObject(dc, outline);
        COLORREF fill = 0;
        if (mColours && mColours->GetEventColour(record, position, &fill) == S_OK) {
            HBRUSH brush = CreateSolidBrush(Derived(mDrawerData, fill));
            // The new brush is selected before the previous marker brush is deleted, because GDI
            // keeps a selected object. oldBrush holds only the first brush replaced, the one the
            // device context came with.
            HGDIOBJ old = SelectObject(dc, brush);
            if (!oldBrush)
                oldBrush = old;
            if (marker)
                DeleteObject(marker);
            marker = brush;
        }
        // Ellipse leaves out the right and bottom edges, hence the + 1: column 43 with 3 across
        // covers 40 to 46, centred on the line.
        Ellipse(dc, column - across, 0, column + across + 1, 2 * radius + 1);
    }
    SelectObject(dc, oldPen);
    if (oldBrush)
        SelectObject(dc, oldBrush);
    if (marker)
        DeleteObject(marker);
    DeleteObject(line);
    DeleteObject(outline);
    if (!(flags & kDrawKeepSources))
        mEvents.Reset();
    return S_OK;
}

} // namespace StrevDraw
