// Painting of the graph drawer: the off-screen image, the redraw messages and
// printing.

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/paint_api.h"
#include "plot/Graph2DDrawer.h"

namespace ZOzuve1 {
namespace {

// Paints the graph through a cached bitmap, mImage, and prints it straight to the device. Paint
// decides how much of the bitmap is out of date, redraws that part, copies it to the window and
// then draws the marker and annotations on top, outside the bitmap. Layers are copies of the
// bitmap taken just before chosen plotters, so a change in a later plotter need not redraw the
// earlier ones. A plotter that stops early leaves its index in mCutAt, and the next Paint goes on
// from there. mLayerTarget names the bitmap's DC while it is being drawn; only then are layers
// taken and cuts recorded.
RECT Offset(RECT r, LONG dx, LONG dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void FillWhite(HDC dc, const RECT& r) {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// Moves the viewport origin so that the drawer's coordinates (those of the
// strips' rectangles) land where target is drawn, for the scope.
class ViewportShift {
public:
    ViewportShift(HDC dc, const RECT& drawer, const RECT& target) : mDc(dc) {
        GetViewportOrgEx(dc, &mOld);
        // Adds to the origin already set rather than replacing it. With an old origin of 0, a
        // drawer at 200 and a target at 0, the origin becomes -200, and a strip point at 210 lands
        // at 10.
        SetViewportOrgEx(dc, mOld.x + target.left - drawer.left, mOld.y + target.top - drawer.top, nullptr);
    }
    ~ViewportShift() { SetViewportOrgEx(mDc, mOld.x, mOld.y, nullptr); }
    // A copy would restore the origin a second time, so copying is ruled out.
    ViewportShift(const ViewportShift&) = delete;
    ViewportShift& operator=(const ViewportShift&) = delete;

private:
    HDC mDc;
    POINT mOld{0, 0};
};

// While a graph prints, its margins and its strips follow the device's resolution.
class PrintResolution {
public:
    // The margins come in by reference and are overwritten in place; the screen values are saved
    // first for the destructor to put back.
    PrintResolution(HDC dc, int (&margins)[4], std::initializer_list<IScaleStrip*> strips)
        : mMargins(margins) {
        std::copy(std::begin(margins), std::end(margins), std::begin(mScreenMargins));
        for (int& m : margins)
            m = DevicePixels(dc, m);
        const int dotsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
        for (IScaleStrip* strip : strips) {
            auto resolution = QueryInterfacePtr<IScaleStripResolution>(strip, IID_IScaleStripResolution);
            LONG previous = 0;
            // Only a strip that accepted the new resolution is remembered, together with its
            // previous one, so the destructor leaves the others alone.
            if (resolution && dotsPerInch > 0 && SUCCEEDED(resolution->SetResolution(dotsPerInch, &previous)))
                mStrips.emplace_back(std::move(resolution), previous);
        }
    }
    ~PrintResolution() {
        std::copy(std::begin(mScreenMargins), std::end(mScreenMargins), std::begin(mMargins));
        for (auto& [strip, previous] : mStrips)
            strip->SetResolution(previous, nullptr);
    }
    PrintResolution(const PrintResolution&) = delete;
    PrintResolution& operator=(const PrintResolution&) = delete;

private:
    int (&mMargins)[4];
    int mScreenMargins[4]{};
    std::vector<std::pair<ComPtr<IScaleStripResolution>, LONG>> mStrips;
};

} // namespace

// Both strips must have the overlay style. A strip that lacks the interface or fails to give its
// style counts as not overlaid.
bool Graph2DDrawer::StripOverlayMode() const {
    const auto overlay = [](IScaleStrip* strip) {
        auto s = QueryInterfacePtr<IScaleStrip>(strip, IID_IScaleStrip);
        DWORD style = 0;
        return s && SUCCEEDED(s->GetStyle(&style)) && (style & kStripStyleOverlay) != 0;
    };
    return overlay(mXStrip.Get()) && overlay(mYStrip.Get());
}

void Graph2DDrawer::DrawFrame(HDC dc, const RECT& p) const {
    HPEN pen = CreatePen(PS_SOLID, DevicePixels(dc, 1), RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, p.left, p.top, nullptr);
    // LineTo leaves out its end point, so the corner pixel comes from the second line, which
    // itself stops just short of p.right.
    LineTo(dc, p.left, p.bottom - 1);
    LineTo(dc, p.right, p.bottom - 1);
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Each strip chosen draws itself at its rectangle, optionally filled white first.
void Graph2DDrawer::DrawStrips(HDC dc, HDC attributeDc, bool intoImage, bool fillFirst, bool x,
                               bool y) const {
    // The strips draw in the drawer's own coordinates, so a caller with another target sets a
    // ViewportShift first. An axis not chosen becomes a null entry and is skipped.
    for (IScaleStrip* strip : {x ? mXStrip.Get() : nullptr, y ? mYStrip.Get() : nullptr}) {
        if (strip == nullptr)
            continue;
        // A strip without the ticks interface cannot give its rectangle and is drawn without the
        // white fill.
        if (fillFirst)
            if (auto ticks = QueryInterfacePtr<IScaleStripTicks>(strip, IID_IScaleStripTicks)) {
                RECT r{};
                ticks->GetStripRect(&r);
                FillWhite(dc, r);
            }
        strip->Draw(dc, attributeDc, intoImage ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

void Graph2DDrawer::Paint(HDC dc, bool erase, const RECT& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    const bool overlay = StripOverlayMode();
    // With renderAll set, no plotter is drawn. Without overlaid strips the area just turns white;
    // with them, the frame and strips are drawn further down, and the image is marked dirty so
    // that the first paint after renderAll ends rebuilds it.
    if (renderAll) {
        if (!overlay) {
            FillWhite(dc, rect);
            return;
        }
        mImageDirty = true;
    }
    HDC memory = CreateCompatibleDC(dc);
    // The image has its own origin: local is rect moved to 0, 0, while plot stays in the window's
    // coordinates.
    const RECT local{0, 0, w, h};
    const RECT plot = GetPlotRect(rect);
    const RedrawInfo info{w, h, plot, mDomain[0], mDomain[1], mRange[0], mRange[1]};
    mRedrawSender.Send(MsgGraph2DDrawerNotifyBeginRedraw(OwnerId(), &info));
    // The copy to the window further down covers whatever the annotations had drawn there.
    for (const auto& e : mAnnotations)
        e.drawer->ForgetMark();

    SIZE dimension{0, 0};
    // The size compared is the one stored by SetBitmapDimensionEx when the bitmap was made;
    // Windows does not fill it in by itself.
    if (mImage != nullptr &&
        (!GetBitmapDimensionEx(mImage, &dimension) || dimension.cx != w || dimension.cy != h)) {
        DeleteObject(mImage);
        mImage = nullptr;
    }
    if (mImage == nullptr) {
        mImage = CreateBitmap(w, h, static_cast<UINT>(GetDeviceCaps(dc, PLANES)),
                              static_cast<UINT>(GetDeviceCaps(dc, BITSPIXEL)), nullptr);
        SetBitmapDimensionEx(mImage, w, h, nullptr);
        // A bitmap created without bits has undefined contents, so it must be drawn in full.
        mImageDirty = true;
    }
    bool rebuild = mImageDirty;
    // A layer goes stale for whatever makes the whole image stale, except a change of the plotter it
    // ends before or of a later one: the paint starts from the deepest layer before the first change.
    const bool wholeStale = mImageDirty;
    // The plotter count stands for no change, so the comparisons below need no special case.
    std::size_t firstChange = mPlotters.size();
    for (std::size_t i = 0; i < mPlotters.size(); ++i) {
        auto* plotter = dynamic_cast<Plotter*>(mPlotters[i].drawer);
        if (plotter == nullptr || !plotter->IsVisible())
            continue;
        const bool redraw = plotter->NeedsRedraw();
        const bool changed = plotter->IsDataChanged();
        if (redraw)
            mImageDirty = rebuild = true;
        if (changed)
            rebuild = true;
        if ((redraw || changed) && firstChange == mPlotters.size())
            firstChange = i;
    }
    // A drawing cut short goes on from its cut, unless something drawn before the cut changed.
    const bool resume = mCutAt < mPlotters.size() && !wholeStale && firstChange >= mCutAt;
    rebuild = rebuild || resume;
    // Picks the valid layer with the highest split not past the first change. With layers before
    // plotters 1 and 3, a first change at 3 picks the second, at 2 the first, and at 0 none, which
    // leaves -1 for a full drawing.
    int from = -1;
    std::size_t fromAt = 0;
    for (std::size_t k = 0; k < mLayers.size() && !wholeStale; ++k) {
        const std::size_t at = PlotterIndex(mLayers[k].split);
        if (mLayers[k].valid && at <= firstChange && at < mPlotters.size() && (from < 0 || at > fromAt)) {
            from = static_cast<int>(k);
            fromAt = at;
        }
    }

    HGDIOBJ old = SelectObject(memory, mImage);
    if (!renderAll && rebuild) {
        if (resume)
            ResumeCutDrawing(memory, local);
        else
            DrawOverLayer(memory, erase, local, from);
        mImageDirty = false;
    } else if (overlay && frameAndScales) {
        if (renderAll) {
            // The plot is shifted by the rectangle's corner because the image starts at 0, 0.
            FillWhite(memory, local);
            DrawFrame(memory, Offset(plot, -rect.left, -rect.top));
        }
        // While an axis is dragged, its strip is refreshed inside the cached image, filled white
        // first to cover the old scale; the rest of the image stays as it was.
        if (mXDragCount > 0 || mYDragCount > 0 || renderAll) {
            ViewportShift shift(memory, mRect, local);
            DrawStrips(memory, nullptr, true, true, mXDragCount > 0 || renderAll,
                       mYDragCount > 0 || renderAll);
        }
    }
    BitBlt(dc, rect.left, rect.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so mImage is released here for the next
    // paint.
    SelectObject(memory, old);
    DeleteDC(memory);

    // Drawn on the window and not into the image, so moving a marker or an annotation leaves the
    // cached plot valid.
    if (queenShown)
        mQueens->Draw(dc, dc, plot, rect);
    if (annotationsShown)
        DrawAnnotations(dc, dc, plot, rect);
    mRedrawSender.Send(MsgGraph2DDrawerNotifyEndRedraw(OwnerId()));
    // The rest when the program is next idle: a paint comes after the input waiting.
    if (mCutAt < mPlotters.size())
        if (HWND hwnd = OwnerHandle())
            InvalidateRect(hwnd, nullptr, FALSE);
}

// Draws from back to front: white ground, overlaid strips, graticule, frame, plotters. Paint
// reaches it through DrawOverLayer, Print calls it directly.
void Graph2DDrawer::DrawContents(HDC dc, HDC attributeDc, bool erase, const RECT& rect) {
    if (!mDrawnOnce) {
        OnFirstDraw();
        mDrawnOnce = true;
    }
    if (erase)
        FillWhite(dc, rect);
    const RECT plot = GetPlotRect(rect);
    const RECT area = rect;
    if (frameAndScales && StripOverlayMode()) {
        // The strips keep their rectangles relative to mRect, whereas rect may be the image's,
        // starting at 0, 0. When printing, the two are equal and the shift is zero.
        ViewportShift shift(dc, mRect, rect);
        DrawStrips(dc, nullptr, true, false, true, true);
    }
    if (mDisplayInfo.shown && graticuleAllowed) {
        mGraticule->SetDisplayInfo(mDisplayInfo);
        // During a drag the graticule takes its scale from the drag link, if there is one, instead
        // of from the strip.
        IUnknown* x = mXDragCount > 0 && mXDragLink ? mXDragLink.Get() : mXStrip.Get();
        IUnknown* y = mYDragCount > 0 && mYDragLink ? mYDragLink.Get() : mYStrip.Get();
        mGraticule->SetScaleObjects(x, y);
        mGraticule->SetRect(plot);
        mGraticule->Draw(dc, attributeDc, nullptr);
    }
    if (frameAndScales)
        DrawFrame(dc, plot);
    if (plottersShown)
        DrawPlotters(dc, attributeDc, plot, area);
}

// A null plotter leaves no layers and frees their images.
void Graph2DDrawer::KeepLayerBelow(const GraphDrawer* plotter) {
    KeepLayersBelow({plotter});
}

void Graph2DDrawer::KeepLayersBelow(std::initializer_list<const GraphDrawer*> plotters) {
    std::vector<Layer> layers;
    for (const GraphDrawer* split : plotters)
        if (split != nullptr)
            layers.push_back(Layer{split, nullptr, false});
    // The images are reused as they are; a layer kept no longer lets its image go.
    for (std::size_t k = 0; k < mLayers.size(); ++k) {
        // Images pass on by position, whatever plotter they belonged to. Going from two layers to
        // one, the first image is kept and the second deleted. The new layers start invalid, so
        // old pixels are not used.
        if (k < layers.size())
            layers[k].image = mLayers[k].image;
        else if (mLayers[k].image != nullptr)
            DeleteObject(mLayers[k].image);
    }
    mLayers = std::move(layers);
}

// Returns the number of plotters when the drawer is not found, so callers must check the result
// before using it as an index.
std::size_t Graph2DDrawer::PlotterIndex(const GraphDrawer* drawer) const {
    std::size_t i = 0;
    while (i < mPlotters.size() && mPlotters[i].drawer != drawer)
        ++i;
    return i;
}

void Graph2DDrawer::ForgetLayers() {
    for (Layer& layer : mLayers) {
        // With no split a layer matches no plotter and is not taken again. Its image stays
        // allocated, for KeepLayersBelow to reuse or delete.
        layer.split = nullptr;
        layer.valid = false;
    }
}

void Graph2DDrawer::SizeLayers(HDC memory) {
    SIZE imageSize{0, 0};
    GetBitmapDimensionEx(mImage, &imageSize);
    for (Layer& layer : mLayers) {
        if (layer.split == nullptr)
            continue;
        SIZE size{0, 0};
        // A layer is copied to and from the image pixel for pixel, so its bitmap must have the
        // image's size. One that already fits is left alone, valid flag included.
        if (layer.image != nullptr && (!GetBitmapDimensionEx(layer.image, &size) || size.cx != imageSize.cx ||
                                       size.cy != imageSize.cy)) {
            DeleteObject(layer.image);
            layer.image = nullptr;
        }
        if (layer.image == nullptr) {
            layer.image =
                CreateBitmap(imageSize.cx, imageSize.cy, static_cast<UINT>(GetDeviceCaps(memory, PLANES)),
                             static_cast<UINT>(GetDeviceCaps(memory, BITSPIXEL)), nullptr);
            SetBitmapDimensionEx(layer.image, imageSize.cx, imageSize.cy, nullptr);
            layer.valid = false;
        }
    }
}

void Graph2DDrawer::DrawOverLayer(HDC memory, bool erase, const RECT& local, int from) {
    // This drawing starts afresh, so an earlier cut no longer applies; DrawPlottersFrom sets it
    // again if a plotter stops early.
    mCutAt = kNotCut;
    SizeLayers(memory);
    // SizeLayers may just have replaced the chosen layer's bitmap, so its valid flag is tested
    // again here. Without a usable layer everything is drawn, and each layer is taken anew on the
    // way.
    if (from < 0 || !mLayers[static_cast<std::size_t>(from)].valid) {
        for (Layer& layer : mLayers)
            layer.valid = false;
        mLayerTarget = memory;
        DrawContents(memory, memory, erase, local);
        mLayerTarget = nullptr;
        return;
    }
    const Layer& start = mLayers[static_cast<std::size_t>(from)];
    const std::size_t startAt = PlotterIndex(start.split);
    // The deeper layers are taken again on the way.
    for (Layer& later : mLayers)
        if (PlotterIndex(later.split) > startAt)
            later.valid = false;
    HDC layer = CreateCompatibleDC(memory);
    HGDIOBJ old = SelectObject(layer, start.image);
    // The copy brings back the ground, strips, graticule, frame and earlier plotters at once, so
    // only the plotters from startAt on remain to be drawn.
    BitBlt(memory, 0, 0, local.right - local.left, local.bottom - local.top, layer, 0, 0, SRCCOPY);
    SelectObject(layer, old);
    DeleteDC(layer);
    mLayerTarget = memory;
    DrawPlottersFrom(startAt, memory, memory, GetPlotRect(local), local);
    mLayerTarget = nullptr;
}

void Graph2DDrawer::ResumeCutDrawing(HDC memory, const RECT& local) {
    // Cleared before drawing, since the same plotter or a later one may be cut again and set it
    // anew. The index is in range because Paint resumes only when mCutAt is below the plotter
    // count.
    const std::size_t at = std::exchange(mCutAt, kNotCut);
    if (auto* plotter = dynamic_cast<Plotter*>(mPlotters[at].drawer))
        plotter->ResumeNextDraw();
    mLayerTarget = memory;
    DrawPlottersFrom(at, memory, memory, GetPlotRect(local), local);
    mLayerTarget = nullptr;
}

void Graph2DDrawer::DrawPlotters(HDC dc, HDC attributeDc, const RECT& plot, const RECT& area) {
    DrawPlottersFrom(0, dc, attributeDc, plot, area);
}

void Graph2DDrawer::DrawPlottersFrom(std::size_t first, HDC dc, HDC attributeDc, const RECT& plot,
                                     const RECT& area) {
    for (std::size_t i = first; i < mPlotters.size(); ++i) {
        GraphDrawer* drawer = mPlotters[i].drawer;
        // Print draws while mLayerTarget is null, so it takes no layers and runs through to the
        // last plotter. The copy is made before the visibility test, so a hidden plotter can still
        // mark where a layer ends.
        if (mLayerTarget == dc)
            for (Layer& layer : mLayers)
                if (layer.split == drawer && layer.image != nullptr && !layer.valid) {
                    // Everything so far is the layer.
                    HDC image = CreateCompatibleDC(dc);
                    HGDIOBJ old = SelectObject(image, layer.image);
                    BitBlt(image, 0, 0, area.right - area.left, area.bottom - area.top, dc, 0, 0, SRCCOPY);
                    SelectObject(image, old);
                    DeleteDC(image);
                    layer.valid = true;
                }
        if (!drawer->IsVisible())
            continue;
        drawer->Draw(dc, attributeDc, plot, area);
        // Into the image, a cut drawing stops here: what comes after is drawn over the rest of it.
        if (const auto* plotter = dynamic_cast<const Plotter*>(drawer);
            resumeCutDrawing && mLayerTarget == dc && plotter != nullptr && plotter->WasCut()) {
            // With a cut at plotter 2 of 5, plotters 3 and 4 wait, and so do the layers that end
            // before them. Paint sees the index and asks for another paint.
            mCutAt = i;
            return;
        }
    }
}

void Graph2DDrawer::DrawAnnotations(HDC dc, HDC attributeDc, const RECT& plot, const RECT& area) {
    for (const auto& e : mAnnotations)
        e.drawer->Draw(dc, attributeDc, plot, area);
}

void Graph2DDrawer::Print(HDC dc, HDC attributeDc, const RECT& rect) {
    // The strips, margins and transforms fit the printed rectangle and the device's resolution while
    // it is drawn, then the graph on the screen gets its own back.
    const RECT screen = mRect;
    {
        // The resolution comes from the attribute DC when there is one. The block's end restores
        // margins and strips before SetRect lays out the screen again, so that layout uses the
        // screen's values.
        const PrintResolution resolution(attributeDc != nullptr ? attributeDc : dc, margins,
                                         {mXStrip.Get(), mYStrip.Get()});
        mRect = rect;
        // Must follow the change of margins and resolution, so that the layout for the printed
        // rectangle is worked out with the device's values.
        SetRect(rect, false);
        const bool strips = frameAndScales && mXStrip && mYStrip;
        if (strips)
            DrawStrips(dc, attributeDc, false, false, true, true);
        DrawContents(dc, attributeDc, true, rect);
        const RECT plot = GetPlotRect(rect);
        if (queenShown)
            mQueens->Draw(dc, attributeDc, plot, rect);
        if (annotationsShown)
            DrawAnnotations(dc, attributeDc, plot, rect);
        // DrawContents fills the rectangle white, so the strips are drawn after it, over the
        // plotters, the marker and the annotations.
        if (strips)
            DrawStrips(dc, attributeDc, false, false, true, true);
    }
    mRect = screen;
    SetRect(mRect, false);
}

} // namespace ZOzuve1
