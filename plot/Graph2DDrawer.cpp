/*
 * Keeps the axis state of a graph in step with two COM scale strips and with the drawers shown on
 * it. Titles, units, limits, bounds and origins are stored in members before they go to a strip,
 * so SetScaleObjects can swap the strips and send the stored values again. A new domain or range
 * goes to its strip first and reaches the drawers through ApplyDomain or ApplyRange. SetRect
 * places the strips and reads back their pixel transforms, which GiveDrawerTheGraph hands to
 * drawers as pointers to shared records. A drawer may be listed more than once, so removal works
 * out which entry has to delete it.
 */
#include "plot/Graph2DDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "controls/Fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/owl/TWindow.h"
#include "platform/user/paint_api.h"
#include "plot/HostGraphService.h"

namespace ZOzuve1 {
namespace {

constexpr LONG kRefreshAll = 5;

// VARIANT_TRUE is -1, not 1, so a bool must be mapped here and not merely cast.
VARIANT_BOOL ComBool(bool b) {
    return b ? VARIANT_TRUE : VARIANT_FALSE;
}

// The strip as a kind-0x43 or kind-0x40 object of the graph service.
ComPtr<IScaleStrip> MakeStrip(DWORD kind) {
    ComPtr<IUnknown> object;
    CreateHostGraphObject(object.PutVoid(), 0, 0, kind);
    return QueryInterfacePtr<IScaleStrip>(object.Get(), IID_IScaleStrip);
}

// The strip's {EBAD47D1} interface, asked for as the settings need it.
ComPtr<IScaleStrip> Settings(IScaleStrip* strip) {
    return QueryInterfacePtr<IScaleStrip>(strip, IID_IScaleStrip);
}

void Read(const double* pair, double& a, double& b) {
    a = pair[0];
    b = pair[1];
}

ScaleMap ToMap(const ScalePair& p) {
    return {p.first, p.second};
}

// The rectangle has to be set first, because the transform read back belongs to the strip's
// current position. The pair starts as 1, 0, which is what the caller gets if the strip writes
// nothing.
ScaleMap ReadTransform(IScaleStrip& strip, const RECT& rect) {
    strip.SetRect(&rect);
    ScalePair transform{1.0, 0.0};
    strip.GetTransform(&transform);
    return ToMap(transform);
}

} // namespace

// The marker controller must exist before SetScaleObjects runs: that call ends in ApplyDomain and
// ApplyRange, which use mQueens without a check. Virtual calls made from here reach this class's
// own versions, not a derived window's overrides.
Graph2DDrawer::Graph2DDrawer() {
    ResetQueenController();
    ComPtr<IScaleStrip> x = MakeStrip(kStripKindX);
    ComPtr<IScaleStrip> y = MakeStrip(kStripKindY);
    SetScaleObjects(x.Get(), y.Get(), false, false);
}

// The lists are emptied while the members they rely on still exist. The bitmaps are plain GDI
// handles without a wrapper, so they have to be deleted by hand.
Graph2DDrawer::~Graph2DDrawer() {
    RemoveAllPlotters();
    RemoveAllAnnotations();
    if (mImage != nullptr)
        DeleteObject(mImage);
    for (Layer& layer : mLayers)
        if (layer.image != nullptr)
            DeleteObject(layer.image);
}

HWND Graph2DDrawer::OwnerHandle() const {
    return mOwner != nullptr ? mOwner->GetHandle() : nullptr;
}

// The id is read only once the owner has a window handle; until then change messages carry 0.
std::uint32_t Graph2DDrawer::OwnerId() const {
    return mOwner != nullptr && mOwner->GetHandle() != nullptr ? static_cast<std::uint32_t>(mOwner->GetId())
                                                               : 0;
}

void Graph2DDrawer::Invalidate() {
    if (HWND hwnd = OwnerHandle())
        InvalidateRect(hwnd, nullptr, TRUE);
}

// With the default margins of 60, a rectangle of 0, 0, 400, 300 gives a plot of 60, 0, 400, 240.
// If r is narrower or lower than the margins, the plot is forced to one pixel and then lies partly
// outside r: a width of 50 gives left 60 and right 61.
RECT Graph2DDrawer::GetPlotRect(const RECT& r) const {
    RECT p;
    p.left = r.left + margins[0];
    p.right = std::max<LONG>(r.right, p.left + 1);
    p.bottom = r.bottom - margins[1];
    p.top = std::min<LONG>(r.top, p.bottom - 1);
    return p;
}

// Works from r and does not store it in mRect. For a rectangle of 0, 0, 400, 300 and margins of
// 60, the x strip gets 60, 240, 400, 300 and the y strip 0, 0, 60, 240, so the two meet at the
// plot's lower left corner without overlapping.
void Graph2DDrawer::SetRect(const RECT& r, bool) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    // The kept image was drawn for the old layout, so it has to be rendered again.
    mImageDirty = true;
    const RECT p = GetPlotRect(r);
    if (mXStrip)
        SetXPixelTransform(ReadTransform(*mXStrip.Get(), RECT{p.left, p.bottom, p.right, r.bottom}));
    if (mYStrip)
        SetYPixelTransform(ReadTransform(*mYStrip.Get(), RECT{r.left, p.top, p.left, p.bottom}));
    const int w = p.right - p.left;
    const int h = p.bottom - p.top;
    for (const auto& e : mPlotters)
        e.drawer->SetPixelSize(w, h);
    for (const auto& e : mAnnotations)
        e.drawer->SetPixelSize(w, h);
    mQueens->SetPixelSize(w, h); // and each of its markers
}

void Graph2DDrawer::SetDisplayInfo(const GraphDisplayInfo& info) {
    mDisplayInfo = info;
    mGraticule->SetDisplayInfo(info);
}

// Domain and range.

void Graph2DDrawer::GetDomain(double& x0, double& x1) const {
    Read(mDomain, x0, x1);
}

void Graph2DDrawer::GetRange(double& y0, double& y1) const {
    Read(mRange, y0, y1);
}

void Graph2DDrawer::GetXScaleLimits(double& a, double& b) const {
    Read(mXLimits, a, b);
}

void Graph2DDrawer::GetYScaleLimits(double& a, double& b) const {
    Read(mYLimits, a, b);
}

void Graph2DDrawer::GetXScaleBounds(double& a, double& b) const {
    Read(mXBounds, a, b);
}

void Graph2DDrawer::GetYScaleBounds(double& a, double& b) const {
    Read(mYBounds, a, b);
}

// The strip takes the upper end first: SetDomain(2, 5) sends the interval 5, 2 and, with
// forwarding on, a span of length 3 starting at 2. When the strip drives the axis, this method
// leaves mDomain as it was, so a caller must not count on GetDomain giving the new values straight
// away.
void Graph2DDrawer::SetDomain(double x0, double x1) {
    if (mXDragCount > 0)
        return;
    if (mXStrip) {
        const ScalePair interval{x1, x0};
        mXStrip->SetInterval(&interval);
        if (xSpanForwarding)
            if (auto span = QueryInterfacePtr<IScaleStripSpan>(mXStrip.Get(), IID_IScaleStripSpan))
                span->SetSpan(x1 - x0, x0);
        if (mXDrives)
            return;
    }
    ApplyDomain(x0, x1);
}

// Works as SetDomain does, with the y strip, the y drag count and ySpanForwarding.
void Graph2DDrawer::SetRange(double y0, double y1) {
    if (mYDragCount > 0)
        return;
    if (mYStrip) {
        const ScalePair interval{y1, y0};
        mYStrip->SetInterval(&interval);
        if (ySpanForwarding)
            if (auto span = QueryInterfacePtr<IScaleStripSpan>(mYStrip.Get(), IID_IScaleStripSpan))
                span->SetSpan(y1 - y0, y0);
        if (mYDrives)
            return;
    }
    ApplyRange(y0, y1);
}

// The new interval is stored before the hook runs, so an override of OnDomainApplied can already
// read it, though the drawers still have the old extent at that point. The message goes last, when
// plotters, annotations and markers agree on the domain.
void Graph2DDrawer::ApplyDomain(double x0, double x1) {
    mDomain[0] = x0;
    mDomain[1] = x1;
    OnDomainApplied();
    for (const auto& e : mPlotters) {
        e.drawer->SetXExtent(x0, x1);
        // The list holds GraphDrawer pointers, and the redraw flag exists for those that are
        // Plotters. It is set here in place of mImageDirty, which this method leaves alone.
        if (auto* plotter = dynamic_cast<Plotter*>(e.drawer))
            plotter->SetAlwaysRedraw(true);
    }
    for (const auto& e : mAnnotations)
        e.drawer->SetXExtent(x0, x1);
    mQueens->SetXExtent(x0, x1);
    Invalidate();
    mChangeSender.Send(MsgGraph2DDrawerOnDomainChanged(OwnerId()));
}

// Keeps the same order as ApplyDomain: store, hook, drawers, repaint request, message.
void Graph2DDrawer::ApplyRange(double y0, double y1) {
    mRange[0] = y0;
    mRange[1] = y1;
    OnRangeApplied();
    for (const auto& e : mPlotters) {
        e.drawer->SetYExtent(y0, y1);
        if (auto* plotter = dynamic_cast<Plotter*>(e.drawer))
            plotter->SetAlwaysRedraw(true);
    }
    for (const auto& e : mAnnotations)
        e.drawer->SetYExtent(y0, y1);
    mQueens->SetYExtent(y0, y1);
    Invalidate();
    mChangeSender.Send(MsgGraph2DDrawerOnRangeChanged(OwnerId()));
}

// Without a strip the request is dropped and mXScaleShown keeps its old value.
void Graph2DDrawer::ShowXScale(bool show) {
    if (!mXStrip)
        return;
    mXStrip->Show(ComBool(show));
    mXScaleShown = show;
}

void Graph2DDrawer::ShowYScale(bool show) {
    if (!mYStrip)
        return;
    mYStrip->Show(ComBool(show));
    mYScaleShown = show;
}

void Graph2DDrawer::SendMinSpan(IScaleStrip* strip, const ScaleMap& record) const {
    if (auto s = Settings(strip)) {
        const ScalePair pair{record.scale, record.offset};
        s->SetMinSpan(&pair);
    }
}

// The value is stored at once but sent to the strip only after the first drawing. The record and
// its flag let ApplyScaleSettings send it again to a new strip.
void Graph2DDrawer::SetMinSpan(bool x, double v) {
    (x ? mXMinSpan : mYMinSpan) = v;
    if (mDrawnOnce) {
        ScaleMap& record = x ? mXSpanRecord : mYSpanRecord;
        record = {v, 0.0};
        (x ? mXMinSpanSet : mYMinSpanSet) = true;
        SendMinSpan(x ? mXStrip.Get() : mYStrip.Get(), record);
    }
    // Both ends are copied before the bounds may be widened, so b1 below is still the old upper
    // bound.
    const double* bounds = x ? mXBounds : mYBounds;
    const double b0 = bounds[0];
    const double b1 = bounds[1];
    // Widening moves the upper bound only: bounds of -1, 1 with a v of 3 become -1, 2.
    if (std::abs(b1 - b0) < v) {
        if (x)
            SetXScaleBounds(b0, b0 + v);
        else
            SetYScaleBounds(b0, b0 + v);
    }
    const double* interval = x ? mDomain : mRange;
    const double d0 = interval[0];
    if (std::abs(interval[1] - d0) < v) {
        // The interval grows upwards from its start if that fits under the old upper bound, else
        // it restarts at the lower bound. With bounds -1, 1, a domain of 0.8, 1 and a v of 0.5,
        // the end would be 1.3, so the domain becomes -1, -0.5. With a v of 3, a domain of 0, 1
        // becomes -1, 2, which fills the widened bounds.
        const double start = d0 + v <= b1 ? d0 : b0;
        if (x)
            SetDomain(start, start + v);
        else
            SetRange(start, start + v);
    }
}

void Graph2DDrawer::SetXMinSpan(double v) {
    SetMinSpan(true, v);
}

void Graph2DDrawer::SetYMinSpan(double v) {
    SetMinSpan(false, v);
}

// Axis and scale settings.

void Graph2DDrawer::SetTitle(IScaleStrip* strip, std::u16string& store, const std::u16string& text) {
    store = text;
    if (strip != nullptr)
        strip->SetOriginAndTitle(nullptr, store.c_str());
}

void Graph2DDrawer::SetUnit(IScaleStrip* strip, std::u16string& store, const std::u16string& text) {
    store = text;
    if (strip != nullptr)
        strip->SetUnit(store.c_str());
}

// The store keeps lower then upper, while the strip gets upper then lower: -1, 1 is sent as 1, -1.
// SetBounds swaps its values in the same way.
void Graph2DDrawer::SetLimits(IScaleStrip* strip, double* store, double a, double b) {
    store[0] = a;
    store[1] = b;
    if (auto s = Settings(strip)) {
        const ScalePair pair{b, a};
        s->SetLimits(&pair);
    }
}

void Graph2DDrawer::SetBounds(IScaleStrip* strip, double* store, double a, double b) {
    store[0] = a;
    store[1] = b;
    if (auto s = Settings(strip))
        s->SetBounds(b, a);
}

// The value is kept twice: store is what SetScaleObjects sends to a new strip, and record is what
// the drawers were given a pointer to. No repaint is requested here.
void Graph2DDrawer::SetOrigin(IScaleStrip* strip, double& store, ScaleMap& record, double v) {
    store = v;
    record = {v, 0.0};
    if (strip != nullptr) {
        const ScalePair pair{v, 0.0};
        strip->SetOriginAndTitle(&pair, nullptr);
    }
}

void Graph2DDrawer::SetXAxisTitle(const std::u16string& text) {
    SetTitle(mXStrip.Get(), mXTitle, text);
}

void Graph2DDrawer::SetYAxisTitle(const std::u16string& text) {
    SetTitle(mYStrip.Get(), mYTitle, text);
}

void Graph2DDrawer::SetXAxisUnit(const std::u16string& text) {
    SetUnit(mXStrip.Get(), mXUnit, text);
}

void Graph2DDrawer::SetYAxisUnit(const std::u16string& text) {
    SetUnit(mYStrip.Get(), mYUnit, text);
}

void Graph2DDrawer::SetXScaleLimits(double a, double b) {
    SetLimits(mXStrip.Get(), mXLimits, a, b);
}

void Graph2DDrawer::SetYScaleLimits(double a, double b) {
    SetLimits(mYStrip.Get(), mYLimits, a, b);
}

void Graph2DDrawer::SetXScaleBounds(double a, double b) {
    SetBounds(mXStrip.Get(), mXBounds, a, b);
}

void Graph2DDrawer::SetYScaleBounds(double a, double b) {
    SetBounds(mYStrip.Get(), mYBounds, a, b);
}

void Graph2DDrawer::SetXScaleOrigin(double v) {
    SetOrigin(mXStrip.Get(), mXOriginValue, *mXOrigin, v);
}

void Graph2DDrawer::SetYScaleOrigin(double v) {
    SetOrigin(mYStrip.Get(), mYOriginValue, *mYOrigin, v);
}

// Reads the style first and adds one bit, so the bits already set on the strip are kept.
void Graph2DDrawer::SetXScaleStyleBit() {
    if (auto s = Settings(mXStrip.Get())) {
        DWORD style = 0;
        s->GetStyle(&style);
        s->SetStyle(style | kStripStyleBit200);
    }
}

void Graph2DDrawer::SetYScaleStyleBit() {
    if (auto s = Settings(mYStrip.Get())) {
        DWORD style = 0;
        s->GetStyle(&style);
        s->SetStyle(style | kStripStyleBit200);
    }
}

LONG Graph2DDrawer::GetXScaleProperty() const {
    LONG value = UiPointSize();
    if (auto p = QueryInterfacePtr<IScaleStripProperty>(mXStrip.Get(), IID_IScaleStripProperty))
        p->GetProperty(&value);
    return value;
}

// The layout runs again after the refresh, so that the pixel transforms are read from the
// refreshed strips. It uses mRect, the rectangle the owner stored.
void Graph2DDrawer::RefreshScaleObjects() {
    if (mXStrip)
        mXStrip->Refresh(kRefreshAll);
    if (mYStrip)
        mYStrip->Refresh(kRefreshAll);
    SetRect(mRect, false);
}

// Sends the strip its own origin and title again, with an empty string in place of a null title.
// The BSTR belongs to this method once returned and must be freed; SysFreeString accepts null.
void Graph2DDrawer::ResetScaleText(IScaleStrip* strip) {
    if (strip == nullptr)
        return;
    ScalePair origin{1.0, 0.0};
    BSTR title = nullptr;
    strip->GetOriginAndTitle(&origin, &title);
    strip->SetOriginAndTitle(&origin, title != nullptr ? title : u"");
    SysFreeString(title);
}

void Graph2DDrawer::ResetXScaleText() {
    ResetScaleText(mXStrip.Get());
}

void Graph2DDrawer::ResetYScaleText() {
    ResetScaleText(mYStrip.Get());
}

// The drive flags are set first because the SetDomain and SetRange calls at the end of
// ApplyScaleSettings depend on them. The origins are sent from here, as ApplyScaleSettings does
// not cover them. mNesting is above zero meanwhile, which UpdateNesting shows to others.
void Graph2DDrawer::SetScaleObjects(IScaleStrip* x, IScaleStrip* y, bool xDrives, bool yDrives) {
    mXDrives = xDrives;
    mYDrives = yDrives;
    mXStrip = ComPtr<IScaleStrip>(x);
    mYStrip = ComPtr<IScaleStrip>(y);
    ++mNesting;
    SetXScaleOrigin(mXOriginValue);
    SetYScaleOrigin(mYOriginValue);
    --mNesting;
    ApplyScaleSettings();
}

// The span is a length and a start: limits of -1, 1 are sent as 2, -1.
void Graph2DDrawer::ForwardSpan(IScaleStrip* strip, const double* limits) const {
    if (auto span = QueryInterfacePtr<IScaleStripSpan>(strip, IID_IScaleStripSpan))
        span->SetSpan(limits[1] - limits[0], limits[0]);
}

// The settings are sent only when both strips exist. The minimum spans follow the bounds because
// SetMinSpan compares against them and may widen them. The domain and range come last, outside the
// nesting count, and also run without strips so that the drawers still receive them.
void Graph2DDrawer::ApplyScaleSettings() {
    ++mNesting;
    if (mXStrip && mYStrip) {
        SetXAxisTitle(mXTitle);
        SetYAxisTitle(mYTitle);
        SetXAxisUnit(mXUnit);
        SetYAxisUnit(mYUnit);
        SetXScaleBounds(mXBounds[0], mXBounds[1]);
        SetYScaleBounds(mYBounds[0], mYBounds[1]);
        SetXScaleLimits(mXLimits[0], mXLimits[1]);
        SetYScaleLimits(mYLimits[0], mYLimits[1]);
        if (mXMinSpanSet)
            SendMinSpan(mXStrip.Get(), mXSpanRecord);
        if (mYMinSpanSet)
            SendMinSpan(mYStrip.Get(), mYSpanRecord);
        if (xSpanForwarding)
            ForwardSpan(mXStrip.Get(), mXLimits);
        if (ySpanForwarding)
            ForwardSpan(mYStrip.Get(), mYLimits);
        SetXMinSpan(mXMinSpan);
        SetYMinSpan(mYMinSpan);
    }
    --mNesting;
    SetDomain(mDomain[0], mDomain[1]);
    SetRange(mRange[0], mRange[1]);
}

// Writes into the existing record and does not replace it, since drawers were given its address.
// Unlike SetYScaleOrigin, this sends nothing to the strip and leaves mYOriginValue alone.
void Graph2DDrawer::SetYScaleOriginRecord(const ScaleMap& record) {
    *mYOrigin = record;
    Invalidate();
}

void Graph2DDrawer::SetXScaleOriginRecord(const ScaleMap& record) {
    *mXOrigin = record;
    Invalidate();
}

// The record is overwritten in place, so the pointer passed to SetMap stays valid.
void Graph2DDrawer::SetXPixelTransform(const ScaleMap& record) {
    *mXTransform = record;
    Invalidate();
}

void Graph2DDrawer::SetYPixelTransform(const ScaleMap& record) {
    *mYTransform = record;
    Invalidate();
}

// Lists.

void Graph2DDrawer::GiveDrawerTheGraph(GraphDrawer& drawer) const {
    drawer.SetXExtent(mDomain[0], mDomain[1]);
    drawer.SetYExtent(mRange[0], mRange[1]);
    drawer.SetMap(Axis::X, mXTransform.get());
    drawer.SetMap(Axis::Y, mYTransform.get());
    drawer.SetOrigin(Axis::X, mXOrigin.get());
    drawer.SetOrigin(Axis::Y, mYOrigin.get());
    const RECT p = GetPlotRect(mRect);
    drawer.SetPixelSize(std::abs(p.right - p.left), std::abs(p.bottom - p.top));
}

// Compares addresses only and does not touch the drawer.
bool Graph2DDrawer::Held(const GraphDrawer* drawer) const {
    return std::any_of(mPlotters.begin(), mPlotters.end(),
                       [drawer](const auto& e) { return e.drawer == drawer; }) ||
           std::any_of(mAnnotations.begin(), mAnnotations.end(),
                       [drawer](const auto& e) { return e.drawer == drawer; });
}

// Suppose a drawer was added first without and then with ownership. The first removal takes the
// owning entry and passes ownership to the entry left, and the second removal deletes the drawer.
template <class T> bool Graph2DDrawer::RemoveLast(std::vector<ListEntry<T>>& list, T* drawer) {
    auto last =
        std::find_if(list.rbegin(), list.rend(), [drawer](const auto& e) { return e.drawer == drawer; });
    if (last == list.rend())
        return false;
    // Copied now, because the erase below makes the iterator invalid.
    const bool owns = last->owns;
    // The base of a reverse iterator points one element past the one it refers to, so it is
    // advanced once to erase the entry that was found.
    list.erase(std::next(last).base());
    // An earlier entry of the same drawer takes over its ownership.
    auto earlier =
        std::find_if(list.rbegin(), list.rend(), [drawer](const auto& e) { return e.drawer == drawer; });
    if (earlier != list.rend())
        earlier->owns = earlier->owns || owns;
    else if (owns && !Held(drawer))
        delete drawer;
    return true;
}

// A drawer goes with its first entry, the last one removed, when any of its entries owned it (an
// entry hands its ownership to an earlier one of the same drawer) and the other list does not hold it.
template <class T, class U>
void Graph2DDrawer::RemoveEvery(std::vector<ListEntry<T>>& list, const std::vector<ListEntry<U>>& other) {
    struct Drawer {
        std::size_t first;
        bool owned;
    };
    std::unordered_map<const GraphDrawer*, Drawer> drawers;
    // try_emplace keeps the index from a drawer's first entry, while ownership is gathered from
    // its later entries as well.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Drawer& d = drawers.try_emplace(list[i].drawer, Drawer{i, false}).first->second;
        d.owned = d.owned || list[i].owns;
    }
    std::unordered_set<const GraphDrawer*> held;
    for (const auto& entry : other)
        held.insert(entry.drawer);
    // For a list A, B, A the first pop leaves size 2, which is not A's first index 0, so A is
    // kept; B goes at index 1 and A at index 0, if owned. After a pop, the list size equals the
    // index of the removed entry. The entry is gone before its drawer is deleted, so the list does
    // not hold a dangling pointer while the destructor runs.
    while (!list.empty()) {
        T* drawer = list.back().drawer;
        list.pop_back();
        const Drawer& d = drawers.at(drawer);
        if (d.first == list.size() && d.owned && !held.contains(drawer))
            delete drawer;
    }
}

// The same drawer may be added again and then has two entries. The image is marked for redrawing,
// but asking for a repaint is left to the caller.
bool Graph2DDrawer::AddPlotter(GraphDrawer* drawer, bool owns) {
    if (drawer == nullptr)
        return false;
    GiveDrawerTheGraph(*drawer);
    mPlotters.push_back({drawer, owns});
    mImageDirty = true;
    return true;
}

// The drawer may already be deleted once RemoveLast returns, so from there on its pointer serves
// only as an address to compare.
bool Graph2DDrawer::RemovePlotter(GraphDrawer* drawer) {
    if (!RemoveLast(mPlotters, drawer))
        return false;
    if (!Held(drawer))
        for (Layer& layer : mLayers)
            if (layer.split == drawer) {
                // A layer must not keep the address, since a later plotter could be allocated at
                // the same place and be taken for the old split. The bitmap stays with the layer.
                layer.split = nullptr;
                layer.valid = false;
            }
    mImageDirty = true;
    return true;
}

bool Graph2DDrawer::RemoveAllPlotters() {
    if (mPlotters.empty())
        return false;
    RemoveEvery(mPlotters, mAnnotations);
    ForgetLayers();
    mImageDirty = true;
    return true;
}

GraphDrawer* Graph2DDrawer::PlotterAt(int i) const {
    return i >= 0 && i < PlotterCount() ? mPlotters[static_cast<std::size_t>(i)].drawer : nullptr;
}

// Does not mark the image dirty, because annotations are drawn over a copy of it at each paint.
bool Graph2DDrawer::AddAnnotation(Annotation* annotation, bool owns) {
    if (annotation == nullptr)
        return false;
    GiveDrawerTheGraph(*annotation);
    mAnnotations.push_back({annotation, owns});
    return true;
}

bool Graph2DDrawer::RemoveAnnotation(Annotation* annotation) {
    return RemoveLast(mAnnotations, annotation);
}

// Checks against the plotter list, so a drawer still listed there is not deleted here.
bool Graph2DDrawer::RemoveAllAnnotations() {
    if (mAnnotations.empty())
        return false;
    RemoveEvery(mAnnotations, mPlotters);
    return true;
}

Annotation* Graph2DDrawer::AnnotationAt(int i) const {
    return i >= 0 && i < AnnotationCount() ? mAnnotations[static_cast<std::size_t>(i)].drawer : nullptr;
}

// Markers.

bool Graph2DDrawer::AddQueen(Queen* queen, bool owns) {
    return queen != nullptr && mQueens->AddQueen(queen, owns);
}

bool Graph2DDrawer::RemoveQueen(Queen* queen) {
    return mQueens->RemoveQueen(queen);
}

// The new controller starts without the markers and receivers registered on the old one, so they
// have to be added again. A reference obtained earlier from Queens() is no longer valid after this
// call.
void Graph2DDrawer::ResetQueenController() {
    mQueens = std::make_unique<QueenController>();
    mQueens->SetHitTolerance(mQueenHitTolerance);
    GiveDrawerTheGraph(*mQueens);
}

void Graph2DDrawer::SetQueenState(int state) {
    mQueens->SetQueenState(state);
}

} // namespace ZOzuve1
