/*
 * Keeps the comment objects that arrive in messages and passes the view's drawing, hit-test, popup
 * and flash requests on to them. take() files a comment with its flags and a position provider,
 * and the index it is filed under is what the other methods expect. Draw records are not stored
 * here, so the caller hands them in with each request. clear(), which the destructor also runs,
 * detaches the providers before it drops the entries.
 */
#include "host/document/TraceComments.h"

#include "host/framework/Text.h"

namespace Vantrel {

HRESULT CommentPosition::GetRecord(LONG* record) {
    if (!record)
        return E_POINTER;
    *record = mRecord;
    return S_OK;
}

HRESULT CommentPosition::GetBaseTick(LONG* tick) {
    if (!tick)
        return E_POINTER;
    *tick = mBaseTick;
    return S_OK;
}

void* CommentPosition::find(REFIID iid) {
    return iid == IID_ICommentPositionProvider ? static_cast<ICommentPositionProvider*>(this) : nullptr;
}

TraceComments::~TraceComments() {
    clear();
}

HRESULT TraceComments::take(IMessage* message) {
    DWORD id = 0;
    if (!message || FAILED(message->GetId(&id)) || id != kShowComment2MessageId)
        return S_FALSE;
    const auto show = QueryInterfacePtr<IShowComment2Message>(message, IID_IShowComment2Message);
    Entry entry;
    // The entry is built on the side and filed only at the end, so a message that yields no
    // comment leaves the list unchanged.
    if (!show || FAILED(show->GetComment(entry.comment.Put())) || !entry.comment)
        return S_FALSE;
    show->GetShowFlags(&entry.flags);
    HostTickPosition where{0, 0};
    entry.comment->GetInfo(&where, nullptr, nullptr, nullptr);
    // The id is the index plus one: with two comments kept, the third gets index 2 and id 3. After
    // clear() the ids start from 1 again.
    entry.comment->SetId(static_cast<DWORD>(mEntries.size() + 1));
    entry.position = ComPtr<CommentPosition>::Adopt(new CommentPosition(where.record, 0));
    entry.comment->SetPositionProvider(entry.position.Get());
    mEntries.push_back(std::move(entry));
    return S_OK;
}

std::u16string TraceComments::text(std::size_t i) const {
    IAutoOvoString* text = nullptr;
    comment(i).GetText(&text);
    return TakeString(text);
}

CommentDrawRecord TraceComments::at(LONG x, LONG y, LONG bottom, bool selected, bool guide) {
    CommentDrawRecord where;
    where.x = x;
    where.y = y;
    where.bottom = bottom;
    where.flags = (selected ? kCommentSelected : 0) | (guide ? kCommentGuideLine : 0);
    return where;
}

HRESULT TraceComments::draw(std::size_t i, HDC dc, const CommentDrawRecord& where) const {
    return comment(i).Draw(dc, dc, &where, 0, 0);
}

std::optional<std::size_t> TraceComments::hitTest(HDC dc, POINT point,
                                                  const std::vector<CommentDrawRecord>& where) const {
    // Stops at the shorter of the two lists. Where markers overlap, the lowest index wins; only
    // S_OK counts as a hit, because S_FALSE is a success code too.
    for (std::size_t i = 0; i < mEntries.size() && i < where.size(); ++i) {
        DWORD flags = 0;
        if (comment(i).HitTest(dc, &where[i], point, 0, &flags) == S_OK)
            return i;
    }
    return std::nullopt;
}

ComPtr<ICommentPopupWindow> TraceComments::showPopup(std::size_t i, HWND window,
                                                     const CommentDrawRecord& where,
                                                     std::u16string_view timeText, HRESULT* result) const {
    const auto time = ComPtr<IAutoOvoString>::Adopt(MakeString(timeText));
    ComPtr<ICommentPopupWindow> popup;
    const HRESULT hr = comment(i).ShowPopupAt(window, &where, time.Get(), popup.Put(), 0);
    if (result)
        *result = hr;
    return popup;
}

HRESULT TraceComments::flash(std::size_t i, HWND window, const CommentDrawRecord& where,
                             DWORD milliseconds) const {
    return comment(i).Flash(window, &where, milliseconds, 0);
}

ComPtr<ICommentAnimation> TraceComments::beginFlash(std::size_t i, HWND window,
                                                    const CommentDrawRecord& where,
                                                    DWORD milliseconds) const {
    ComPtr<ICommentAnimation> animation;
    if (const auto frames = QueryInterfacePtr<ICommentFlashFrames>(&comment(i), IID_ICommentFlashFrames))
        frames->BeginFlash(window, &where, milliseconds, animation.Put());
    else
        flash(i, window, where, milliseconds);
    return animation;
}

void TraceComments::clear() {
    // Someone else may still hold a reference to a comment, so it can outlive its entry; it must
    // not go on asking a provider the host has given up.
    for (Entry& entry : mEntries)
        entry.comment->SetPositionProvider(nullptr);
    mEntries.clear();
}

} // namespace Vantrel
