/*
 * Builds a comment from one event of a document. The constructor maps the event's position through
 * the data object, then gets the draw class by its id and lets it supply colour and text. The
 * position as given is kept beside the mapped one: the position methods answer with the former,
 * while the label is made for the latter.
 */
#include "document/comments/EventDataCommentTP.h"

#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "platform/vantrel/IPODEventDrawClass.h"
#include "platform/win32/com_ptr.h"

namespace StrevClient {

// mEventPosition holds the tick first and the record second, the reverse of HostTickPosition.
EventDataCommentTP::EventDataCommentTP(const void* event, LONG channel, DWORD drawClassId, COLORREF,
                                       LONG eventTick, LONG record, IUnknown* document)
    : EventCommentBase(drawClassId, channel), mEventPosition{static_cast<DWORD>(eventTick),
                                                             static_cast<DWORD>(record)} {
    // The data object maps (record, tick) positions to where they lie now.
    if (const auto data = QueryInterfacePtr<IHostDataObject>(document, IID_IHostDataObject)) {
        HostTickPosition at{0, 0};
        data->MapPosition(HostTickPosition{record, eventTick}, &at);
        mRecord = at.record;
        mTick = at.tick;
    }
    // Without a draw class, whether for a zero id or a failed lookup, the colour stays the default
    // white and no label is fetched.
    if (drawClassId == 0)
        return;
    IClassRegistry* registry = Tarvik::GetClassRegistry();
    ComPtr<IPODEventDrawClass> made;
    if (registry == nullptr ||
        FAILED(registry->GetService(drawClassId, IID_IPODEventDrawClass, made.PutVoid())))
        return;
    if (const auto drawClass = made.Query<IPODEventDrawClass>(IID_IPODEventDrawClass))
        DescribeWith(*drawClass.Get(), event, document);
}

void EventDataCommentTP::DescribeWith(IPODEventDrawClass& drawClass, const void* event, IUnknown* document) {
    // Runs after the mapping, since GetLabel needs mRecord and mTick. The event pointer is used
    // only during construction and is not stored here.
    drawClass.GetColour(event, &mColour);
    IAutoOvoString* label = nullptr;
    if (SUCCEEDED(drawClass.GetLabel(document, mRecord, mTick, event, &label)))
        mText.AssignAndRelease(label);
}

HRESULT EventDataCommentTP::GetEventTick(LONG* tick) {
    if (tick == nullptr)
        return E_INVALIDARG;
    *tick = static_cast<LONG>(mEventPosition[0]);
    return S_OK;
}

HRESULT EventDataCommentTP::SetEventTick(LONG tick) {
    // Changes the given tick only; mTick and the label made from it stay as they were.
    mEventPosition[0] = static_cast<DWORD>(tick);
    return S_OK;
}

HRESULT EventDataCommentTP::GetMessageId(DWORD* id) {
    *id = Tarvik::MsgIdClass<Tarvik::HostMsgGuidC203, kEventCommentNumber>::Id();
    return S_OK;
}

HRESULT EventDataCommentTP::GetStyle(DWORD* id, COLORREF* colour, DWORD* word) {
    *id = Tarvik::MsgIdClass<Tarvik::HostMsgGuidC203, kEventCommentNumber>::Id();
    *colour = mColour;
    *word = 0;
    return S_OK;
}

HRESULT EventDataCommentTP::GetEventPosition(DWORD* position) {
    if (position == nullptr)
        return E_INVALIDARG;
    // The caller's array needs room for two values, the tick and then the record.
    position[0] = mEventPosition[0];
    position[1] = mEventPosition[1];
    return S_OK;
}

} // namespace StrevClient
