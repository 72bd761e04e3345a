/*
 * Keeps the drawing state of a context and derives from it where drawing lands and what clips it.
 * Points go from logical to device by DeviceOffset, and regions go between device and surface
 * coordinates by mOrigin. The clip is computed on demand and cached, so whatever changes the
 * surface, the system clip or the application clip has to end in ClipChanged. Save and Restore
 * copy the whole state, and the selected bitmap's back pointer has to follow each change of
 * selection.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/saturate.h"

namespace gdi {

DeviceContext::DeviceContext(Kind kind, const DeviceCaps& caps, std::shared_ptr<Surface> surface,
                             POINT origin, std::optional<Region> systemClip, std::shared_ptr<DisplayList> log)
    : GdiObject(kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC), mKind(kind), mCaps(caps),
      mSurface(std::move(surface)), mOrigin(origin), mSystemClip(std::move(systemClip)),
      mLog(log ? std::move(log) : std::make_shared<DisplayList>()) {}

DeviceContext::DeviceContext(const DeviceCaps& caps, std::unique_ptr<MetaRecorder> recorder,
                             const RECT& bounds)
    : GdiObject(OBJ_ENHMETADC), mKind(Kind::Metafile), mCaps(caps), mOrigin{0, 0},
      mLog(std::make_shared<DisplayList>()), mRecorder(std::move(recorder)), mBounds(bounds) {}

RECT DeviceContext::SurfaceRect() const {
    if (mKind == Kind::Metafile)
        return mBounds;
    return mSurface ? RECT{0, 0, mSurface->Width(), mSurface->Height()} : RECT{0, 0, 0, 0};
}

DeviceContext::~DeviceContext() {
    // The mark is cleared only if it still names this context, so another context's selection
    // stays intact.
    if (mState.bitmap.object && mState.bitmap.object->SelectedInto() == this)
        mState.bitmap.object->SetSelectedInto(nullptr);
}

POINT DeviceContext::DeviceOffset() const {
    // The subtraction is done in 64 bits because two LONGs can differ by more than a LONG holds;
    // Saturate then narrows the result.
    return POINT{Saturate(std::int64_t{mState.viewportOrg.x} - mState.windowOrg.x),
                 Saturate(std::int64_t{mState.viewportOrg.y} - mState.windowOrg.y)};
}

POINT DeviceContext::ToDevice(POINT logical) const {
    const POINT d = DeviceOffset();
    return POINT{Saturate(std::int64_t{logical.x} + d.x), Saturate(std::int64_t{logical.y} + d.y)};
}

RECT DeviceContext::ToDevice(const RECT& logical) const {
    const POINT d = DeviceOffset();
    return Shifted(logical, d.x, d.y);
}

Region DeviceContext::DeviceBounds() const {
    Region bounds(SurfaceRect());
    if (mSystemClip)
        bounds = bounds.Intersect(*mSystemClip);
    // Surface to device subtracts the origin; EffectiveClip adds it for the opposite direction.
    bounds.Offset(-mOrigin.x, -mOrigin.y);
    return bounds;
}

// The returned reference is to the cached member, so a later call after a clip change overwrites
// what it refers to.
const Region& DeviceContext::EffectiveClip() {
    if (mClipValid)
        return mClip;
    mClip = Region(SurfaceRect());
    if (mSystemClip)
        mClip = mClip.Intersect(*mSystemClip);
    if (mState.appClip) {
        // Offset works in place, so a copy is moved and the state keeps its clip in device
        // coordinates.
        Region app = *mState.appClip;
        app.Offset(mOrigin.x, mOrigin.y);
        mClip = mClip.Intersect(app);
    }
    mClipValid = true;
    return mClip;
}

void DeviceContext::SetAppClip(std::optional<Region> deviceRegion) {
    mState.appClip = std::move(deviceRegion);
    ClipChanged();
}

void DeviceContext::SetSystemClip(std::optional<Region> surfaceRegion) {
    mSystemClip = std::move(surfaceRegion);
    ClipChanged();
}

void DeviceContext::SelectBitmap(Selected<BitmapObject> bitmap) {
    // The old bitmap is released before the new one is marked; in the other order, selecting the
    // same bitmap again would leave it unmarked.
    if (mState.bitmap.object && mState.bitmap.object->SelectedInto() == this)
        mState.bitmap.object->SetSelectedInto(nullptr);
    mState.bitmap = std::move(bitmap);
    mSurface = mState.bitmap.object ? mState.bitmap.object->SurfacePtr() : nullptr;
    if (mState.bitmap.object)
        mState.bitmap.object->SetSelectedInto(this);
    ClipChanged();
}

int DeviceContext::Save() {
    mSaved.push_back(mState);
    return static_cast<int>(mSaved.size());
}

// level > 0: the state saved by the SaveDC call that returned level;
// level < 0: counted back from the newest save (-1 is the newest).
bool DeviceContext::Restore(int level) {
    const int count = static_cast<int>(mSaved.size());
    // With three saves, -1 gives 3 + -1 + 1 = 3, the newest, and -3 gives 1. Level 0 gives 0 and
    // is refused, as is anything beyond the count.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return false;
    DcState restored = std::move(mSaved[static_cast<std::size_t>(target - 1)]);
    // The restored state and all saved after it are dropped, so each level can be restored once.
    mSaved.resize(static_cast<std::size_t>(target - 1));
    // This has to come before mState is replaced: SelectBitmap finds the bitmap to release in the
    // current state. It also switches mSurface, which is not part of DcState.
    if (mKind == Kind::Memory)
        SelectBitmap(restored.bitmap);
    mState = std::move(restored);
    ClipChanged();
    return true;
}

bool DeviceContext::References(HGDIOBJ handle) const {
    auto holds = [handle](const DcState& s) {
        return s.pen.handle == handle || s.brush.handle == handle || s.font.handle == handle ||
               s.bitmap.handle == handle;
    };
    if (holds(mState))
        return true;
    // Saved states count too, since Restore can bring their objects back into use.
    for (const DcState& s : mSaved)
        if (holds(s))
            return true;
    return false;
}

} // namespace gdi
