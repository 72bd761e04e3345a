/*
 * Draws one lane around a dirty rectangle held by each layer. Layout, scrolling, clip requests and
 * new data change that rectangle; GetUpdateExtent derives the columns to draw from it, then Draw
 * walks the layers, and DrawLayer and DrawStrip call the drawers, into a layer's image or the
 * window. ComposeCached and ComposeTo put the images together. A buffered pass needs
 * WipeDirtyCaches before it and ClearDirty after it, because Draw leaves the marks of a layer it
 * has just drawn. Images use window columns but count rows from the lane's top, so copies subtract
 * mRect.top.
 */
#include "panes/ChildPaneBase.h"

#include <algorithm>
#include <vector>

#include "platform/user/rect_api.h"
#include "platform/win32/com_ptr.h"

namespace StrevDraw {

namespace {

// Compares columns only: {0, 5, 0, 9} is empty but {0, 5, 10, 5} is not, so a lane without height
// has to be caught separately, as Draw does.
bool IsEmpty(const RECT& r) {
    return r.left >= r.right;
}

// A drawer that leaves the value untouched counts as kind 0, which sorts it to the front and into
// layer 0.
DWORD KindOf(IStrevRecordDrawer* drawer) {
    DWORD kind = 0;
    drawer->GetKind(&kind);
    return kind;
}

// Saves the clip region of a device context once, intersects it with rectangles and
// puts it back.
class ClipGuard {
public:
    explicit ClipGuard(HDC dc) : mDc(dc) {}
    ~ClipGuard() { Restore(); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

    void Intersect(const RECT& r) {
        if (!mSaved) {
            mRegion = CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn answers 1 only when the context has a clip region; 0 means none is set,
            // which Restore must bring back as "no clip" and not as an empty region.
            mHadClip = GetClipRgn(mDc, mRegion) == 1;
            mSaved = true;
        }
        // Takes logical coordinates and can only narrow the clip, so DrawLayer has to move the
        // window origin before DrawStrip gets here. Further calls without a Restore between them
        // keep narrowing it.
        IntersectClipRect(mDc, r.left, r.top, r.right, r.bottom);
    }
    void Restore() {
        if (!mSaved)
            return;
        // A null region removes the clip altogether. SelectClipRgn copies the region, so the
        // handle can be deleted right after.
        SelectClipRgn(mDc, mHadClip ? mRegion : nullptr);
        DeleteObject(mRegion);
        mSaved = false;
    }

private:
    HDC mDc;
    HRGN mRegion = nullptr;
    bool mSaved = false;
    bool mHadClip = false;
};

} // namespace

// The viewport origin maps window column rect.left to bitmap column 0; rows are not moved. mWidth
// and mHeight keep the true size even where the bitmap is padded to one pixel, so the size
// comparison in SetLayout still holds.
LayerBitmap::LayerBitmap(HDC reference, const RECT& rect)
    : mWidth(rect.right - rect.left), mHeight(rect.bottom - rect.top) {
    mDc = CreateCompatibleDC(reference);
    // A colour bitmap whatever the reference holds (a memory context starts with a monochrome one).
    mBitmap = CreateBitmap(std::max(mWidth, 1), std::max(mHeight, 1), 1, 32, nullptr);
    mOld = SelectObject(mDc, mBitmap);
    SetViewportOrgEx(mDc, -rect.left, 0, nullptr);
}

LayerBitmap::~LayerBitmap() {
    // The bitmap must leave the context before it is deleted, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(mDc, mOld);
    DeleteObject(mBitmap);
    DeleteDC(mDc);
}

// A layer has one rectangle, not a list: adding columns 50-60 to a dirty 10-20 gives 10-60, gap
// included. The rows always become those of the whole pane, and a range with from >= to changes
// nothing.
void AddDirtyRange(Layer& layer, const RECT& pane, LONG from, LONG to, bool cached) {
    if (from >= to)
        return;
    if (IsEmpty(layer.dirty)) {
        layer.dirty.left = from;
        layer.dirty.right = to;
    } else {
        layer.dirty.left = std::min(layer.dirty.left, from);
        layer.dirty.right = std::max(layer.dirty.right, to);
    }
    layer.dirty.top = pane.top;
    layer.dirty.bottom = pane.bottom;
    // An uncached layer needs only the rectangle, since Draw redraws it whenever that is not
    // empty. A cached one is redrawn only with this mark; without it Draw copies the image it
    // already has.
    if (cached)
        layer.flags = (layer.flags | kLayerNeedsRedraw) & ~kLayerDrawn;
}

namespace {

void ShiftRange(RECT& r, int dx, const RECT& pane) {
    if (IsEmpty(r))
        return;
    r.left += dx;
    r.right += dx;
    // Only the edge the range moves towards needs a clamp. With the pane at 0-100 and dx = -30,
    // the range 10-20 becomes -20 to -10 and then 0-0, which is empty: what scrolled out needs no
    // redraw.
    if (dx <= 0) {
        r.left = std::max(r.left, pane.left);
        r.right = std::max(r.right, pane.left);
    } else {
        r.left = std::min(r.left, pane.right);
        r.right = std::min(r.right, pane.right);
    }
}

} // namespace

void ScrollLayer(Layer& layer, const RECT& pane, int dx, bool useBitmap) {
    // A first layer without drawers of its own may still hold what the other layers drew into its
    // image: a layer with an image always moves.
    if (layer.first == layer.end && !layer.memory)
        return;
    const bool opaque = useBitmap && layer.alpha == 255;
    const int width = pane.right - pane.left;
    const int height = pane.bottom - pane.top;
    if (opaque && layer.memory) {
        HDC dc = layer.memory->Dc();
        POINT old{};
        // The blits below count from the bitmap's own column 0, so the shift to window columns is
        // taken off for them and put back afterwards for the drawers.
        SetViewportOrgEx(dc, 0, 0, &old);
        // Source and destination overlap inside one bitmap.
        if (dx <= 0)
            BitBlt(dc, 0, 0, width + dx, height, dc, -dx, 0, SRCCOPY);
        else
            BitBlt(dc, dx, 0, width - dx, height, dc, 0, 0, SRCCOPY);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
    ShiftRange(layer.dirty, dx, pane);
    if (!opaque && layer.translucent)
        ShiftRange(*layer.translucent, dx, pane);
    LONG from = 0, to = 0;
    if (dx <= 0) {
        // With the pane at 0-100 and dx = -10, the 90 columns from 10 on have moved to 0, and
        // columns 90-100 still hold old pixels; those are marked here.
        from = pane.left + width + dx;
        to = pane.left + width;
    } else {
        from = pane.left;
        to = pane.left + dx;
    }
    AddDirtyRange(layer, pane, from, to, (layer.flags & kLayerCached) != 0);
}

ChildPaneBase::ChildPaneBase(LaneOwner* owner, LONG lane) : mLane(lane), mOwner(owner), mDrawers(0, 8) {}

ChildPaneBase::~ChildPaneBase() = default;

HRESULT ChildPaneBase::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    return Ovo::QueryInterfaceMap({{IID_IDragScaleObserver, static_cast<IDragScaleObserver*>(this)}}, iid,
                                  out);
}

void ChildPaneBase::SetLayout(DWORD tag, POINT origin, const RECT& rect, int, int, int) {
    mTag = tag;
    mOrigin = origin;
    Layer& base = mLayers[0];
    // The first layer is the opaque ground: CopyLayer and ComposeTo copy it whole, while the
    // others start out transparent.
    base.flags &= ~kLayerTransparent;
    if (mOwner->DrawsBuffered())
        base.flags = (base.flags | kLayerCached | kLayerNeedsRedraw) & ~kLayerDrawn;
    else
        base.flags &= ~kLayerCached;
    mRect = rect;
    for (Layer& layer : mLayers) {
        // An image is kept only as long as its layer is cached, and is made anew only when the
        // lane's size changes.
        if (!(layer.flags & kLayerCached)) {
            layer.memory.reset();
            continue;
        }
        if (!layer.memory || layer.memory->Width() != rect.right - rect.left ||
            layer.memory->Height() != rect.bottom - rect.top)
            layer.memory = std::make_shared<LayerBitmap>(nullptr, rect);
    }
    // MarkDirty reads this rectangle, so it has to be stored before the call.
    mLayoutRect = rect;
    MarkDirty();
    if (mOwner->TakeNewRecordFlag())
        mOwner->MarkAllLanesDirty();
    mOwner->InvalidateLane(mRect);
}

void ChildPaneBase::MarkDirty() {
    for (Layer& layer : mLayers) {
        layer.dirty = mLayoutRect;
        layer.flags = (layer.flags | kLayerNeedsRedraw) & ~kLayerDrawn;
    }
}

// The request replaces the layer's dirty rectangle instead of joining it, so a range marked
// earlier is dropped, and unlike AddDirtyRange it can cover part of the rows.
void ChildPaneBase::SetLayerClip(int index, const RECT& clip) {
    Layer& layer = mLayers[static_cast<std::size_t>(index)];
    RECT cut{};
    if (!IntersectRect(&cut, &clip, &mRect) || IsEmpty(cut)) {
        layer.dirty = {};
        layer.flags &= ~kLayerNeedsRedraw;
        return;
    }
    layer.dirty = cut;
    layer.flags = (layer.flags | kLayerNeedsRedraw) & ~kLayerDrawn;
    mOwner->InvalidateLane(cut);
}

void ChildPaneBase::ClearDirty() {
    for (Layer& layer : mLayers) {
        layer.dirty = {};
        layer.flags &= ~kLayerNeedsRedraw;
    }
}

HRESULT ChildPaneBase::BroadcastColours(IUnknown* document, LONG a, LONG channel) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->UpdateColours(document, a, channel);
    return S_OK;
}

HRESULT ChildPaneBase::AddDrawer(int cacheRequest, IStrevRecordDrawer* drawer, DWORD alpha) {
    if (!drawer)
        return E_POINTER;
    // The drawer gets its scale, order and bounds before it joins the list, so no loop over the
    // list meets one that has not been set up.
    drawer->SetScale(mOwner->DrawerData());
    drawer->SetOrder(0, mLane);
    drawer->SetBounds(mTag, &mRect);
    mDrawers.Add(drawer);
    auto** begin = reinterpret_cast<IStrevRecordDrawer**>(mDrawers.ElementAt(0));
    // Sorting by kind puts the drawers of a layer side by side, which the first/end ranges depend
    // on. The sort is stable, so drawers of equal kind paint in the order they were added, and it
    // moves bare pointers, which leaves reference counts alone.
    std::stable_sort(begin, begin + mDrawers.GetCount(),
                     [](IStrevRecordDrawer* a, IStrevRecordDrawer* b) { return KindOf(a) < KindOf(b); });
    const DWORD layer = KindOf(drawer) / 256;
    // Kinds from 2048 up give a layer number of 8 or more and would index past mLayers.
    if (cacheRequest < 0 && mOwner->DrawsBuffered() && layer < kLayerCount) {
        Layer& l = mLayers[layer];
        l.flags = (l.flags | kLayerCached | kLayerNeedsRedraw) & ~kLayerDrawn;
        l.alpha = alpha;
        // Before the first layout the lane has no columns and no image is made; the cached flag
        // set above makes SetLayout create it later.
        if (!l.memory && !IsEmpty(mRect))
            l.memory = std::make_shared<LayerBitmap>(nullptr, mRect);
    }
    RebuildLayerRanges();
    mOverhangsStale = true;
    return S_OK;
}

void ChildPaneBase::RebuildLayerRanges() {
    // A layer without drawers keeps -1 for both ends, so first == end means empty. The kinds 10,
    // 300 and 310 give layer 0 the range 0-1 and layer 1 the range 1-3, the end not included.
    for (Layer& layer : mLayers)
        layer.first = layer.end = -1;
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i) {
        const DWORD index = KindOf(mDrawers.GetAt(i)) / 256;
        if (index >= kLayerCount)
            continue;
        Layer& layer = mLayers[index];
        if (layer.first == -1)
            layer.first = static_cast<LONG>(i);
        layer.end = static_cast<LONG>(i) + 1;
    }
}

HRESULT ChildPaneBase::RemoveDrawers(DWORD mask, ChannelPair pair) {
    const bool anyChannel = pair == ChannelPair{};
    // Mask 0 stands for any layout and a default pair for any channel, so both together empty the
    // list without asking the drawers. Otherwise a drawer must meet both conditions to go.
    if (mask == 0 && anyChannel) {
        mDrawers.Resize(0);
    } else {
        // Runs backwards, because RemoveAt moves the later entries down and a forward loop would
        // skip the one after each removal.
        for (std::uint32_t i = mDrawers.GetCount(); i-- > 0;) {
            IStrevRecordDrawer* drawer = mDrawers.GetAt(i);
            DWORD layout = 0;
            drawer->GetLayout(mOwner->DrawerData(), &layout, nullptr, nullptr);
            ChannelPair shown;
            drawer->GetDisplayChannel(&shown);
            if ((mask == 0 || (layout & mask) != 0) && (anyChannel || shown == pair))
                mDrawers.RemoveAt(i);
        }
    }
    // The layers index the drawer list: they must not outlive a removal.
    RebuildLayerRanges();
    mOverhangsStale = true;
    return S_OK;
}

HRESULT ChildPaneBase::InvalidateDrawers(DWORD what) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Invalidate(what);
    return S_OK;
}

HRESULT ChildPaneBase::Refresh(DWORD what) {
    if (mOwner->IsSampling())
        mOwner->InvalidateLane(mRect);
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Refresh(what);
    return S_OK;
}

HRESULT ChildPaneBase::ActivateDrawers(DWORD_PTR pane, bool on) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Activate(pane, on ? 0xFFFF : 0);
    return S_OK;
}

HRESULT ChildPaneBase::DeactivateDrawers(LONG a, LONG b) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Deactivate(a, b);
    return S_OK;
}

void ChildPaneBase::SetDrawerSource(LONG first, IUnknown* source) {
    if (first >= 0) {
        mDrawers.Resize(0);
        // Draw reads the list through these ranges, so they must be emptied along with it.
        RebuildLayerRanges();
        mOverhangsStale = true;
        return;
    }
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->SetSource(first, source);
}

void ChildPaneBase::MeasureOverhangs() {
    // Starting from zero, the result is the largest reach of any drawer on each side and is never
    // negative.
    mLeftOverhang = mRightOverhang = 0;
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i) {
        IStrevRecordDrawer* drawer = mDrawers.GetAt(i);
        // Such drawers belong to no layer and are never drawn by DrawStrip, so their reach must
        // not widen the update.
        if (KindOf(drawer) >= 2048)
            continue;
        DWORD layer = 0;
        LONG left = 0, right = 0;
        drawer->GetLayout(mOwner->DrawerData(), &layer, &left, &right);
        mLeftOverhang = std::max(mLeftOverhang, left);
        mRightOverhang = std::max(mRightOverhang, right);
    }
    mOverhangsStale = false;
}

// Also has an effect on the layers: on the unbuffered path the update region is what makes them
// dirty, so this has to run before Draw, which skips a layer with nothing dirty. With kDrawAll, or
// with neither buffering nor a region, the extent is the whole lane.
void ChildPaneBase::GetUpdateExtent(HRGN update, DWORD flags, LONG& left, LONG& right) {
    RECT extent = mRect;
    if (!(flags & kDrawAll)) {
        if (flags & kDrawBuffered) {
            RECT all{};
            for (const Layer& layer : mLayers) {
                if (IsEmpty(layer.dirty))
                    continue;
                if (IsEmpty(all))
                    all = layer.dirty;
                else
                    UnionRect(&all, &all, &layer.dirty);
            }
            extent = all;
        } else if (update) {
            HRGN lane = CreateRectRgnIndirect(&mRect);
            CombineRgn(lane, lane, update, RGN_AND);
            GetRgnBox(lane, &extent);
            DeleteObject(lane);
            // extent is the bounding box of the region's part in the lane, so two separate areas
            // also dirty the columns between them. If the region misses the lane, the box is empty
            // and nothing is marked.
            for (Layer& layer : mLayers)
                AddDirtyRange(layer, mRect, extent.left, extent.right, (layer.flags & kLayerCached) != 0);
        }
    }
    if (mOverhangsStale)
        MeasureOverhangs();
    // A dirty range of 50-60 with overhangs of 8 and 4 becomes 42-64: columns just outside it can
    // have marks that reach into it.
    left = extent.left - mLeftOverhang;
    right = extent.right + mRightOverhang;
}

void ChildPaneBase::Draw(HDC dc, const LaneDrawArgs& args, std::uint8_t layerSet, int fromLayer,
                         int toLayer) {
    if (mRect.bottom <= mRect.top)
        return;
    if (dc && !RectVisible(dc, &mRect))
        return;
    // While the view wraps, layers without an image draw straight to dc instead of into the first
    // layer's image.
    const bool wrap = mOwner->WrapsWhileSampling() && mOwner->IsSampling();
    const bool composite =
        !wrap && (mLayers[0].flags & kLayerCached) && mLayers[0].memory && (args.flags & kDrawBuffered);
    HDC target = composite ? mLayers[0].memory->Dc() : dc;
    fromLayer = std::max(fromLayer, 0);
    toLayer = std::min(toLayer, kLayerCount - 1);
    for (int i = fromLayer; i <= toLayer; ++i) {
        // One bit for each layer: 0x05 draws layers 0 and 2.
        if (!(layerSet & (1u << i)))
            continue;
        Layer& layer = mLayers[static_cast<std::size_t>(i)];
        const bool cached = (layer.flags & kLayerCached) && layer.memory;
        // Nothing to draw here, but control goes on to the copy below, so a cached layer without
        // dirty columns still reaches the window.
        if (layer.first == layer.end || IsEmpty(layer.dirty)) {
            layer.dirty = {};
            layer.flags &= ~kLayerNeedsRedraw;
        } else if (!cached || (layer.flags & kLayerNeedsRedraw)) {
            // Only the window's rows need moving to the lane; bitmaps start at the lane's top.
            DrawLayer(i, cached ? layer.memory->Dc() : target, args, cached, !cached && !composite, wrap);
            continue;
        }
        // Reached only by layers not drawn in this pass. One drawn just now keeps its redraw mark
        // and waits for ComposeCached.
        if (cached && !(layer.flags & kLayerNeedsRedraw) && !(args.flags & kDrawNoCopy) && dc) {
            CopyLayer(dc, layer);
            layer.dirty = {};
            layer.flags &= ~kLayerNeedsRedraw;
        }
    }
}

void ChildPaneBase::DrawLayer(int index, HDC target, const LaneDrawArgs& args, bool intoBitmap,
                              bool intoWindow, bool wrap) {
    Layer& layer = mLayers[static_cast<std::size_t>(index)];
    // The caller's white-first bit is ignored and decided for each layer. A transparent image is
    // copied with white as the see-through colour, so its strip must be white before the drawers
    // run, or old pixels would stay in the picture.
    DWORD flags = args.flags & ~kDrawWhiteFirst;
    if (intoBitmap && (layer.flags & kLayerTransparent) && layer.alpha == 255 &&
        !(args.flags & kDrawKeepTransparency))
        flags |= kDrawWhiteFirst;
    RECT strip = layer.dirty;
    strip.left = std::max(strip.left, args.update.left);
    strip.right = std::min(strip.right, args.update.right);
    // Drawing straight into the window: lane rows start at the lane's top.
    POINT oldOrigin{};
    const bool shiftOrigin = intoWindow && target;
    if (shiftOrigin) {
        GetWindowOrgEx(target, &oldOrigin);
        // With the lane's top at 40 and an origin of 0, the window origin becomes -40, so logical
        // row 0 lands on window row 40, matching the rows in the images.
        SetWindowOrgEx(target, oldOrigin.x, oldOrigin.y - mRect.top, nullptr);
    }
    // The part beyond the right edge goes on at the left. With the lane at 0-100, a strip of
    // 80-120 is drawn as 80-100 and 0-20.
    if (wrap && strip.right > mRect.right) {
        const LONG width = mRect.right - mRect.left;
        RECT first = strip, second = strip;
        first.right = mRect.right;
        second.left = mRect.left;
        second.right = strip.right - width;
        DrawStrip(index, target, args, first, flags);
        LaneDrawArgs wrapped = args;
        // Moving the reference column back by one width keeps the data continuous: with a width of
        // 100 and firstColumn 0 it becomes -100, so column 5 shows firstPosition + 105.
        wrapped.firstColumn -= width;
        wrapped.update.left = mRect.left;
        DrawStrip(index, target, wrapped, second, flags);
    } else {
        DrawStrip(index, target, args, strip, flags);
    }
    if (shiftOrigin)
        SetWindowOrgEx(target, oldOrigin.x, oldOrigin.y, nullptr);
    // The dirty rectangle and the redraw mark stay set on purpose of the pass: ClearDirty drops
    // them once all drawing is done.
    layer.flags |= kLayerDrawn;
    mDrawn |= 0xFFFF;
}

void ChildPaneBase::DrawStrip(int index, HDC target, const LaneDrawArgs& args, RECT strip, DWORD flags) {
    if (strip.left >= strip.right || !target)
        return;
    const Layer& layer = mLayers[static_cast<std::size_t>(index)];
    const LONG height = mRect.bottom - mRect.top;
    ClipGuard clip(target);
    // In this case the strip is drawn under whatever clip the context already has; drawClip below
    // still tells the drawers its limits.
    const bool skipClip = !(layer.flags & kLayerCached) && mLane < 0 && (mOwner->OptionWord() & 0x800000u);
    if (!skipClip)
        clip.Intersect({strip.left, 0, strip.right, height});
    if (flags & kDrawWhiteFirst) {
        const RECT white{strip.left, 0, strip.right, height};
        FillRect(target, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    for (LONG i = layer.first; i < layer.end; ++i) {
        IStrevRecordDrawer* drawer = mDrawers.GetAt(static_cast<std::uint32_t>(i));
        DWORD word = 0;
        LONG left = 0, right = 0;
        drawer->GetLayout(mOwner->DrawerData(), &word, &left, &right);
        if ((flags & kDrawSkipLayer30) && (word & 0x40000000u))
            continue;
        if ((word & 0x20000000u) && IsEmpty(args.update))
            continue;
        // Each drawer starts early and ends late by its own overhangs, so a mark centred outside
        // the strip still paints its part inside; the clip cuts off the rest.
        const LONG from = std::max(strip.left - left, args.update.left);
        const LONG to = std::min(strip.right + right, args.update.right);
        if (from >= to)
            continue;
        // Example: strip 50-60, overhangs 8 and 4, firstColumn 0, firstPosition 1000 and a wide
        // update give from 42 and to 64, so positions 1042 to 1064 are drawn. The record offset
        // drops by the same 42, as it is relative to the first position drawn.
        const LONGLONG shift = from - args.firstColumn;
        const RECT drawClip{strip.left, 0, strip.right, height};
        drawer->Draw(target, args.firstPosition + shift, args.firstPosition + (to - args.firstColumn),
                     args.recordOffset - shift, args.record, from, &drawClip, flags, args.layout,
                     args.recordTime);
    }
}

void ChildPaneBase::CopyLayer(HDC dc, const Layer& layer) const {
    // Only the part the context shows is copied: a paint of the strip new data uncover shows that strip.
    RECT part = mRect, clip{};
    // If GetClipBox fails, part stays the whole lane and everything is copied.
    if (GetClipBox(dc, &clip) != ERROR && !IntersectRect(&part, &mRect, &clip))
        return;
    HDC source = layer.memory->Dc();
    const int width = part.right - part.left, height = part.bottom - part.top;
    const int top = part.top - mRect.top; // the image's rows start at the lane's top
    // White pixels are left out of the copy, so the layers beneath show through, and anything a
    // drawer paints in pure white here is see-through as well.
    if (layer.flags & kLayerTransparent)
        TransparentBlt(dc, part.left, part.top, width, height, source, part.left, top, width, height,
                       RGB(255, 255, 255));
    else
        BitBlt(dc, part.left, part.top, width, height, source, part.left, top, SRCCOPY);
}

void ChildPaneBase::ComposeCached(HDC dc) {
    if (!dc || mRect.right <= mRect.left || mRect.bottom <= mRect.top || !RectVisible(dc, &mRect))
        return;
    // Layer order matters: the first layer is copied opaque and would cover the others if it came
    // later.
    for (const Layer& layer : mLayers)
        if ((layer.flags & kLayerCached) && layer.memory)
            CopyLayer(dc, layer);
}

HDC ChildPaneBase::CacheDc() const {
    const Layer& base = mLayers[0];
    return (base.flags & kLayerCached) && base.memory ? base.memory->Dc() : nullptr;
}

bool ChildPaneBase::NeedsDrawing() const {
    return std::any_of(mLayers.begin(), mLayers.end(),
                       [](const Layer& layer) { return !IsEmpty(layer.dirty); });
}

// With the lane at 0-100 and dx = -10, ScrollLayer marks 90-100 and the call below adds column 89,
// giving 89-100. For dx = 10 the result is 0-11. At a full width or more no old column is left to
// join, so nothing is added.
void ChildPaneBase::ScrollCaches(int dx) {
    const LONG width = mRect.right - mRect.left;
    for (Layer& layer : mLayers) {
        ScrollLayer(layer, mRect, dx, true);
        // The column that stood at the edge was drawn without its neighbour beyond the edge (a
        // trace's join): it is drawn again with the columns that come into view.
        if (dx < 0 && -dx < width)
            AddDirtyRange(layer, mRect, mRect.right + dx - 1, mRect.right + dx,
                          (layer.flags & kLayerCached) != 0);
        else if (dx > 0 && dx < width)
            AddDirtyRange(layer, mRect, mRect.left + dx, mRect.left + dx + 1,
                          (layer.flags & kLayerCached) != 0);
    }
}

void ChildPaneBase::WipeDirtyCaches(COLORREF background) {
    Layer& base = mLayers[0];
    if (!(base.flags & kLayerCached) || !base.memory)
        return;
    LONG from = 0, to = 0;
    for (const Layer& layer : mLayers) {
        if (IsEmpty(layer.dirty))
            continue;
        // from < to holds only once a range has been found; until then the zero in from must not
        // count as a left edge. Ranges 30-40 and 70-80 give 30-80.
        from = from < to ? std::min(from, layer.dirty.left) : layer.dirty.left;
        to = std::max(to, layer.dirty.right);
    }
    if (from >= to)
        return;
    AddDirtyRange(base, mRect, from, to, true);
    // Layers with an image of their own are left out: the wipe does not touch their pixels, so
    // they keep their smaller ranges.
    for (Layer& layer : mLayers)
        if (!(layer.flags & kLayerCached) || !layer.memory)
            AddDirtyRange(layer, mRect, from, to, false);
    HBRUSH brush = CreateSolidBrush(background);
    // Columns are window columns, which the image's viewport origin shifts, while rows start at 0.
    const RECT strip{from, 0, to, mRect.bottom - mRect.top};
    FillRect(base.memory->Dc(), &strip, brush);
    DeleteObject(brush);
}

void ChildPaneBase::UpdateNewData(LONGLONG position, LONGLONG count, LONGLONG& latest, int mode) {
    // Columns from position on are new; a drawer that has drawn less says where it stopped.
    LONGLONG start = position;
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i) {
        LONGLONG p = 0;
        // Runs before the size check below, so latest is raised even for a lane that has no area.
        if (mDrawers.GetAt(i)->GetExtent(position, count, &p) == S_OK) {
            latest = std::max(latest, p);
            start = std::min(start, p);
        }
    }
    const LONG width = mRect.right - mRect.left;
    if (width <= 0 || mRect.bottom <= mRect.top)
        return;
    // The owner's view already shows the new columns at the right edge: the lane's picture moves
    // left by their number first, then the strip from start on is marked for drawing.
    if (mOwner->IsSampling() && count != 0) {
        // The test is made on the 64-bit count, and dx is used only when it passes, so a count too
        // large for an int does no harm. From a full width on nothing of the old picture would
        // remain, and the lane is redrawn instead of shifted.
        const bool within = count > -width && count < width;
        const int dx = static_cast<int>(-count);
        if (mOwner->DrawsBuffered() && CacheDc()) {
            if (within)
                ScrollCaches(dx);
            else
                MarkDirty();
            // The window still shows the picture before the shift.
            mOwner->InvalidateLane(mRect);
        } else if (within) {
            mOwner->ScrollLaneRegion(dx, mRect);
        } else {
            mOwner->InvalidateLane(mRect);
        }
    }
    // What a drawer draws beside a column (a time label centred on its tick) may not have been
    // drawn while that column was the newest: the strip reaches back by the overhang.
    if (mOverhangsStale)
        MeasureOverhangs();
    const LONGLONG column = std::max<LONGLONG>(
        mOwner->ColumnOfPosition(std::max<LONGLONG>(start, 0)) - mLeftOverhang, mRect.left);
    // Compared in 64 bits first: past this test the column lies inside the lane and fits a LONG.
    // With the new data at column 95, an overhang of 8 and the right edge at 100, the strip is
    // 87-100.
    if (column < mRect.right) {
        const LONG from = static_cast<LONG>(column);
        for (int i = mode < 0 ? 0 : 2; i < kLayerCount; ++i) {
            Layer& layer = mLayers[static_cast<std::size_t>(i)];
            // Cached layers 4 to 7 get the range without the redraw mark, so unless it was already
            // set, Draw copies their image instead of calling their drawers.
            AddDirtyRange(layer, mRect, from, mRect.right, i <= 3 && (layer.flags & kLayerCached));
        }
        mOwner->InvalidateLane({from, mRect.top, mRect.right, mRect.bottom});
    }
}

void ChildPaneBase::ComposeTo(HDC dc, const RECT& rect) {
    const int width = mRect.right - mRect.left, height = mRect.bottom - mRect.top;
    if (width <= 0 || height <= 0 || !RectVisible(dc, &mRect))
        return;
    // The frame and layers are put together off screen, so dc receives the finished lane in a
    // single copy.
    LayerBitmap work(dc, mRect);
    DrawFrame(work.Dc(), 0);
    for (const Layer& layer : mLayers) {
        if (!layer.memory)
            continue;
        HDC source = layer.memory->Dc();
        if (layer.alpha < 255) {
            // A translucent layer shows only where a range has been set; without one it is left
            // out entirely.
            if (!layer.translucent)
                continue;
            const RECT& range = *layer.translucent;
            const RECT part{std::max(range.left, rect.left), std::max(range.top, rect.top),
                            std::min(range.right, rect.right), std::min(range.bottom, rect.bottom)};
            if (part.left >= part.right || part.top >= part.bottom)
                continue;
            // The layer's alpha applies evenly to the whole part. The format field is 0, so the
            // alpha bytes in the image's own pixels are ignored.
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(layer.alpha), 0};
            AlphaBlend(work.Dc(), part.left, part.top - mRect.top, part.right - part.left,
                       part.bottom - part.top, source, part.left, part.top - mRect.top,
                       part.right - part.left, part.bottom - part.top, blend);
        } else if (layer.flags & kLayerTransparent) {
            TransparentBlt(work.Dc(), mRect.left, 0, width, height, source, mRect.left, 0, width, height,
                           RGB(255, 255, 255));
        } else {
            BitBlt(work.Dc(), mRect.left, 0, width, height, source, mRect.left, 0, SRCCOPY);
        }
    }
    // Copies the whole lane; rect limits only the translucent layers above.
    BitBlt(dc, mRect.left, mRect.top, width, height, work.Dc(), mRect.left, 0, SRCCOPY);
}

HRESULT ChildPaneBase::GetLeftStrip(LONG, IScaleStrip** strip) {
    if (strip)
        *strip = nullptr;
    return S_FALSE;
}

HRESULT ChildPaneBase::GetRightStrip(LONG, IScaleStrip** strip) {
    if (strip)
        *strip = nullptr;
    return S_FALSE;
}

HRESULT ChildPaneBase::BroadcastHighlight(bool on) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->SetHighlight(on ? 0xFFFF : 0);
    return S_OK;
}

HRESULT ChildPaneBase::BroadcastNotify(LONG a, LONG b) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Notify(a, b);
    return S_OK;
}

HRESULT ChildPaneBase::Broadcast28(LONG a) {
    for (std::uint32_t i = 0; i < mDrawers.GetCount(); ++i)
        mDrawers.GetAt(i)->Reserved28(a);
    return S_OK;
}

// The right and bottom edges are outside, so of two lanes that share an edge only one claims a
// point on it.
bool ChildPaneBase::HitTest(POINT p) const {
    return p.x >= mRect.left && p.x < mRect.right && p.y >= mRect.top && p.y < mRect.bottom;
}

namespace {

// Each edge is one pixel wide and lies inside r. The bottom and right edges are painted last and
// so own the top-right and bottom-left corners.
void FrameEdges(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    HBRUSH first = CreateSolidBrush(topLeft), second = CreateSolidBrush(bottomRight);
    const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, first);
    FillRect(dc, &left, first);
    FillRect(dc, &bottom, second);
    FillRect(dc, &right, second);
    DeleteObject(first);
    DeleteObject(second);
}

} // namespace

void ChildPaneBase::DrawFrame(HDC dc, int flag) {
    const LONG height = mRect.bottom - mRect.top;
    if (mOwner->OptionWord() & 0x800000u) {
        RECT wide = mRect;
        InflateRect(&wide, mOwner->HorizontalMargin(), mOwner->VerticalMargin());
        // Only this style heeds flag: a negative value leaves the lines out.
        if (height > 0 && flag >= 0 && RectVisible(dc, &wide)) {
            const RECT left{wide.left, wide.top, wide.left + 1, wide.bottom};
            const RECT bottom{wide.left, wide.bottom - 1, wide.right, wide.bottom};
            FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            FillRect(dc, &bottom, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        return;
    }
    RECT wide = mRect;
    // The frame lies outside the data: a lane at columns 10-110 gives 8-112.
    InflateRect(&wide, 2, 2);
    if (height > 0 && RectVisible(dc, &wide)) {
        // The single frame uses the inner of the two rings, 9-111 in that example, and leaves the
        // outermost pixels untouched.
        if (mOwner->FramesSingle()) {
            RECT inner = wide;
            InflateRect(&inner, -1, -1);
            FrameEdges(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            FrameEdges(dc, wide, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            RECT inner = wide;
            InflateRect(&inner, -1, -1);
            FrameEdges(dc, inner, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
        }
    } else if (height == 0) {
        // A lane of no height still fills a bar of four rows, two on each side of its position, in
        // the face colour.
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &wide, face);
        DeleteObject(face);
    }
}

} // namespace StrevDraw
