/*
 * Makes message objects that own a copy of their parameter block, and delivers messages to
 * handlers while keeping a log. A block is a 32-bit word of 4-bit type codes, lowest first,
 * followed by the values without padding. ParameterBlockSize and ForEachString walk it in step, so
 * a change to the width of a code must be made in both. The copied bytes include raw string
 * pointers, which the message keeps valid with references of its own.
 */
#include "host/framework/MessageService.h"

#include <cstring>

#include "platform/vantrel/IAutoOvoString.h"

namespace Vantrel {

std::size_t ParameterBlockSize(const void* data) {
    if (data == nullptr)
        return 0;
    DWORD codes = 0;
    std::memcpy(&codes, data, sizeof codes);
    std::size_t size = sizeof codes;
    // The walk ends when no set bits remain, so a zero code below a nonzero one still counts as a
    // DWORD. With 8-byte pointers, a double and a string take 4 + 8 + 8 = 20 bytes.
    for (; codes != 0; codes >>= 4) {
        switch (codes & 0xF) {
        case kParamDouble:
            size += sizeof(double);
            break;
        case kParamString:
            size += sizeof(void*);
            break;
        default:
            size += sizeof(DWORD);
            break;
        }
    }
    return size;
}

namespace {

// Calls visit with each string value of a parameter block.
template <class Visit> void ForEachString(const std::vector<std::uint8_t>& block, Visit visit) {
    if (block.size() < sizeof(DWORD))
        return;
    DWORD codes = 0;
    std::memcpy(&codes, block.data(), sizeof codes);
    std::size_t at = sizeof codes;
    for (; codes != 0; codes >>= 4) {
        const DWORD code = codes & 0xF;
        if (code == kParamString) {
            IAutoOvoString* text = nullptr;
            // The pointer may lie at an unaligned offset, as it does right after the 4-byte code
            // word, so it is copied out and not read in place.
            std::memcpy(&text, block.data() + at, sizeof text);
            if (text != nullptr)
                visit(text);
        }
        at += code == kParamDouble ? sizeof(double) : code == kParamString ? sizeof(void*) : sizeof(DWORD);
    }
}

} // namespace

HostMessage::HostMessage(DWORD id, DWORD flags, DWORD targetId, IUnknown* object, const void* data)
    : mId(id), mFlags(flags), mTargetId(targetId), mObject(object) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Null data has size 0 and leaves mData empty, which GetData reports as E_NOTIMPL.
    mData.assign(bytes, bytes + ParameterBlockSize(data));
    // The destructor walks the same bytes to release these references, so mData must not change in
    // between.
    ForEachString(mData, [](IAutoOvoString* text) { text->AddRef(); });
    if (mObject != nullptr)
        mObject->AddRef();
}

HostMessage::~HostMessage() {
    ForEachString(mData, [](IAutoOvoString* text) { text->Release(); });
    if (mObject != nullptr)
        mObject->Release();
}

void* HostMessage::find(REFIID iid) {
    if (iid == IID_IMessage || iid == IID_ISettingsMessage || iid == IID_IPersistObject)
        return static_cast<ISettingsMessage*>(this);
    if (iid == IID_IModifyMessage || iid == IID_IModifyMessageEx)
        return static_cast<IModifyMessageEx*>(this);
    // Target id 0 means no target, so what this query answers can change with SetTargetId.
    if (iid == IID_IMessageTarget && mTargetId != 0)
        return static_cast<IMessageTarget*>(this);
    return iid == IID_IMessageSource ? static_cast<IMessageSource*>(this) : nullptr;
}

HRESULT HostMessage::GetTypeId(DWORD* typeId) {
    if (typeId == nullptr)
        return E_POINTER;
    *typeId = 0;
    return S_OK;
}

HRESULT HostMessage::GetId(DWORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT HostMessage::GetFlags(DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

HRESULT HostMessage::Clone(IMessage** copy) {
    if (copy == nullptr)
        return E_POINTER;
    // The constructor takes the copy's own references to the object and the strings. The source
    // set by SetSource is not carried over.
    auto* message = new HostMessage(mId, mFlags, mTargetId, mObject, mData.empty() ? nullptr : mData.data());
    *copy = message;
    return S_OK;
}

HRESULT HostMessage::GetData(const void** data) {
    if (data == nullptr)
        return E_POINTER;
    *data = mData.empty() ? nullptr : mData.data();
    return mData.empty() ? E_NOTIMPL : S_OK;
}

HRESULT HostMessage::SetTargetId(DWORD targetId) {
    mTargetId = targetId;
    return S_OK;
}

HRESULT HostMessage::IsTargetId(DWORD targetId, VARIANT_BOOL* match) {
    if (match == nullptr)
        return E_POINTER;
    *match = targetId == mTargetId ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT HostMessage::GetContext(IUnknown** context) {
    if (context == nullptr)
        return E_POINTER;
    *context = mObject;
    if (mObject != nullptr)
        mObject->AddRef();
    return S_OK;
}

HRESULT HostMessage::SetId(DWORD id) {
    mId = id;
    return S_OK;
}

HRESULT HostMessage::AddFlags(DWORD mask) {
    mFlags |= mask;
    return S_OK;
}

HRESULT HostMessage::RemoveFlags(DWORD mask) {
    mFlags &= ~mask;
    return S_OK;
}

HRESULT HostMessage::SetSource(const void* source) {
    mSource = source;
    return S_OK;
}

HRESULT HostMessage::IsFromSource(const void* source) {
    // Null matches nothing, not even a message whose source was never set.
    return source != nullptr && source == mSource ? S_OK : S_FALSE;
}

HRESULT HostMessage::GetTargetId(DWORD* targetId) {
    if (targetId == nullptr)
        return E_POINTER;
    *targetId = mTargetId;
    return mTargetId != 0 ? S_OK : S_FALSE;
}

HRESULT MessageService::CreateMessage(DWORD id, DWORD flags, DWORD targetId, DWORD hasTarget,
                                      IUnknown* object, const void* data, IMessage** message) {
    if (message == nullptr)
        return E_POINTER;
    *message = nullptr;
    if (mFail)
        return E_FAIL;
    auto* created = new HostMessage(id, flags, hasTarget != 0 ? targetId : 0, object, data);
    // The log keeps targetId as it was passed, even when hasTarget is 0 and the message gets none.
    // Its copy of the block takes no string references, so the string pointers in it last only as
    // long as something else holds them.
    mCreated.push_back({id, flags, targetId, hasTarget, created->Data()});
    *message = created;
    return S_OK;
}

HRESULT MessageDispatcher::Dispatch(IMessage* message, IMessageHandler* target) {
    if (message == nullptr)
        return E_POINTER;
    DispatchedMessage record;
    // Read before delivery, so the log shows the message as it was sent even if a handler changes
    // its id or flags.
    message->GetId(&record.id);
    message->GetFlags(&record.flags);
    if (mDepth == 0 && mWatcher)
        mWatcher(message, target);
    ++mDepth;
    // A nonzero result counts as handled and zero, the value of S_OK, as not handled. A null
    // target leaves the message unhandled.
    record.handled = target != nullptr && target->OnMessage(message) != 0;
    --mDepth;
    // Added after the handler returns, so messages sent during the handling stand in the log
    // before the one that caused them.
    mDispatched.push_back(record);
    return record.handled ? S_OK : S_FALSE;
}

} // namespace Vantrel
