/*
 * Holds a comment's data for the host, orders and compares comments, and opens popups and
 * animations for them. The record comes from the position provider while one is set and from the
 * stored record otherwise, so GetInfo and the comparisons follow the provider. IsBefore and IsSame
 * read both comments through the same interface calls and use the same fields. OpenPopup leaves
 * the making of the window to the virtual MakePopup, and the AnimateRect and AnimateEllipse calls
 * both end in the virtual Animate.
 */
#include "document/comments/StrevCommentBase.h"

#include <new>
#include <tuple>

#include "document/comments/CommentAnimation.h"
#include "document/comments/CommentPopup.h"
#include "platform/user/window_api.h"
#include "platform/win32/com_ptr.h"

namespace StrevClient {
namespace {

// The fields that decide order and equality, taken once per comparison so that every test sees the
// same values.
struct Compared {
    HostTickPosition position{0, 0};
    DWORD id = 0;
    DWORD typeId = 0;
    LONG channel = 0;
    Ovo::String text;
};

// Works through the interface alone, so the other comment need not be a StrevCommentBase. The text
// reference that GetInfo hands out is released here.
Compared Read(IStrevComment& comment) {
    Compared c;
    IAutoOvoString* text = nullptr;
    comment.GetInfo(&c.position, &c.channel, &c.id, &text);
    c.text.AssignAndRelease(text);
    comment.GetTypeId(&c.typeId);
    return c;
}

// Position words compare unsigned, first then second.
auto PositionKey(const HostTickPosition& p) {
    // As unsigned words, a record of -1 becomes 4294967295 and sorts after records 0, 1 and so on.
    return std::make_tuple(static_cast<DWORD>(p.record), static_cast<DWORD>(p.tick));
}

// Any value other than 1 gives a rectangle.
CommentAnimation::Shape ShapeOf(int shape) {
    return shape == 1 ? CommentAnimation::Shape::Ellipse : CommentAnimation::Shape::Rectangle;
}

} // namespace

HRESULT StrevCommentBase::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_IStrevCommentEx, static_cast<IStrevCommentEx*>(this)},
                                   {IID_IStrevComment, static_cast<IStrevCommentEx*>(this)},
                                   {IID_ICommentFlashFrames, static_cast<ICommentFlashFrames*>(this)}},
                                  iid, out);
}

// The provider's result is not checked: if it writes nothing, the record is -1.
LONG StrevCommentBase::CurrentRecord() const {
    if (mPositionProvider == nullptr)
        return mRecord;
    LONG record = -1;
    mPositionProvider->GetRecord(&record);
    return record;
}

// Each out pointer may be null and is then skipped. The tick is the comment's own, without the
// provider's base tick, which GetAbsoluteTick adds.
HRESULT StrevCommentBase::GetInfo(HostTickPosition* position, LONG* channel, DWORD* id,
                                  IAutoOvoString** text) {
    if (position != nullptr)
        *position = HostTickPosition{CurrentRecord(), mTick};
    if (channel != nullptr)
        *channel = mChannel;
    if (id != nullptr)
        *id = mId;
    if (text != nullptr)
        *text = mText.GetInterface();
    return S_OK;
}

HRESULT StrevCommentBase::GetTypeId(DWORD* typeId) {
    *typeId = mTypeId;
    return S_OK;
}

HRESULT StrevCommentBase::GetChannel(LONG* channel) {
    *channel = mChannel;
    return S_OK;
}

HRESULT StrevCommentBase::GetId(DWORD* id) {
    *id = mId;
    return S_OK;
}

HRESULT StrevCommentBase::SetId(DWORD id) {
    mId = id;
    return S_OK;
}

HRESULT StrevCommentBase::SetChannel(DWORD, LONG channel) {
    mChannel = channel;
    return S_OK;
}

HRESULT StrevCommentBase::SetPositionProvider(ICommentPositionProvider* provider) {
    // This has to come before the pointer is replaced, because CurrentRecord asks the old
    // provider. Changing from one provider to another leaves mRecord as it was.
    if (provider == nullptr && mPositionProvider != nullptr)
        mRecord = CurrentRecord(); // the comment keeps the record it was at
    mPositionProvider = provider;
    return S_OK;
}

// Without a provider the caller gets null and S_FALSE. Otherwise the caller gets a reference of
// its own to release, although the comment itself holds none.
HRESULT StrevCommentBase::GetPositionProvider(ICommentPositionProvider** provider) {
    *provider = mPositionProvider;
    if (mPositionProvider == nullptr)
        return S_FALSE;
    mPositionProvider->AddRef();
    return S_OK;
}

// With a base tick of 1000 and a comment tick of 25 the result is 1025. Without a provider the out
// value is left untouched.
HRESULT StrevCommentBase::GetAbsoluteTick(LONG* tick) {
    if (mPositionProvider == nullptr)
        return E_UNEXPECTED;
    LONG base = 0;
    mPositionProvider->GetBaseTick(&base);
    *tick = mTick + base;
    return S_OK;
}

HRESULT StrevCommentBase::GetText(IAutoOvoString** text) {
    *text = Ovo::String(mText.c_str(), mText.Length()).GetInterface();
    return S_OK;
}

// The first field that differs decides: position, id, type, channel, then text. Record 2, tick 50
// comes before record 3, tick 10, whatever the ids. Equal comments give S_FALSE both ways, which
// keeps the order strict. S_FALSE is a success code, so callers must compare with S_OK.
HRESULT StrevCommentBase::IsBefore(IStrevComment* other) {
    const Compared a = Read(*this), b = Read(*other);
    if (PositionKey(a.position) != PositionKey(b.position))
        return PositionKey(a.position) < PositionKey(b.position) ? S_OK : S_FALSE;
    if (a.id != b.id)
        return a.id < b.id ? S_OK : S_FALSE;
    if (a.typeId != b.typeId)
        return a.typeId < b.typeId ? S_OK : S_FALSE;
    if (a.channel != b.channel)
        return a.channel < b.channel ? S_OK : S_FALSE;
    return a.text < b.text ? S_OK : S_FALSE;
}

// The same object is answered without reading any field; other objects match when all the fields
// IsBefore looks at are equal.
HRESULT StrevCommentBase::IsSame(IStrevComment* other) {
    if (other == static_cast<IStrevComment*>(this))
        return S_OK;
    const Compared a = Read(*this), b = Read(*other);
    const bool same = PositionKey(a.position) == PositionKey(b.position) && a.id == b.id &&
                      a.typeId == b.typeId && a.channel == b.channel && a.text == b.text;
    return same ? S_OK : S_FALSE;
}

ICommentPopupWindow* StrevCommentBase::MakePopup(HWND owner, POINT anchor, IAutoOvoString* timeText,
                                                 int markerHeight) {
    // The non-throwing new gives null when memory runs out, which OpenPopup turns into
    // E_OUTOFMEMORY.
    return new (std::nothrow) CommentPopup(owner, anchor, this, timeText, markerHeight);
}

HRESULT StrevCommentBase::OpenPopup(HWND window, DWORD, IAutoOvoString* timeText, ICommentPopupWindow** popup,
                                    DWORD, const RECT& marker) {
    // The middle of the marker's top edge: a marker from (10, 5) to (30, 17) gives (20, 5) and a
    // height of 12. The point is then converted to screen coordinates for the popup.
    POINT anchor{(marker.left + marker.right) / 2, marker.top};
    ClientToScreen(window, &anchor);
    const ComPtr<IStrevComment> held(this); // kept while the popup is made
    *popup = MakePopup(window, anchor, timeText, marker.bottom - marker.top);
    return *popup != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT StrevCommentBase::AnimateRect(HWND window, const RECT& from, const RECT& to, DWORD milliseconds) {
    return Animate(window, 0, from, to, milliseconds);
}

HRESULT StrevCommentBase::AnimateEllipse(HWND window, const RECT& from, const RECT& to, DWORD milliseconds) {
    return Animate(window, 1, from, to, milliseconds);
}

// Answers S_OK even when no animation could be made, so the result does not tell whether anything
// was drawn.
HRESULT StrevCommentBase::Animate(HWND window, int shape, const RECT& from, const RECT& to,
                                  DWORD milliseconds) {
    if (const auto animation = CommentAnimation::Make(window, CommentAnimation::Target::Frame, ShapeOf(shape),
                                                      from, to, milliseconds))
        animation->Play();
    return S_OK;
}

HRESULT StrevCommentBase::BeginAnimation(HWND window, int shape, const RECT& from, const RECT& to,
                                         DWORD milliseconds, ICommentAnimation** animation) {
    auto made = CommentAnimation::Make(window, CommentAnimation::Target::Window, ShapeOf(shape), from, to,
                                       milliseconds);
    *animation = made.Detach();
    // Detach has already passed the reference to the caller, so the outcome is read from the out
    // pointer, not from the emptied local.
    return *animation != nullptr ? S_OK : S_FALSE;
}

} // namespace StrevClient
