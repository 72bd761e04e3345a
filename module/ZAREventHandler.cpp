/*
 * Turns each kind of host event into a trigger, finds its row through the handler's FindEntry and
 * runs that row with a CommandEvent holding the event's data. FindEntry also yields the object
 * pointer that the row's handler expects, which must be passed on unchanged. The functions differ
 * mainly in how they translate the row's result for the host.
 */
#include "module/ZAREventHandler.h"

#include "module/Boundary.h"
#include "platform/user/Unanswered.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {

HRESULT ZAREventHandlerBase::DispatchMessage(IMessage* message) {
    // The namespace must be named: a bare DispatchMessage would find this member, not the free
    // function.
    return ZAREventHandler::DispatchMessage(*this, message);
}

namespace ZAREventHandler {

namespace {

// Runs a row's handler: the host called in, so no exception goes back out; a handler that throws
// answers the failure's result code. The headless desktop's stop for a window nobody answers is not
// the handler's failure: it goes on to whoever drives the desktop.
HRESULT Invoke(const ZARCommandEntry& entry, void* object, const CommandEvent& event) {
    try {
        return entry.invoke(object, event);
    } catch (const user::Unanswered&) {
        // This clause has to stay ahead of the catch-all, which would turn the stop into a result
        // code.
        throw;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

} // namespace

HRESULT FireCommand(ZAREventHandlerBase& handler, DWORD id) {
    void* object = nullptr;
    const ZARCommandEntry* entry = handler.FindEntry(CommandTrigger(id, kCommandRow), &object);
    if (entry == nullptr)
        return S_FALSE;
    CommandEvent event;
    event.id = id;
    const HRESULT result = Invoke(*entry, object, event);
    // Other success codes become S_OK, because S_FALSE means that no row was found. A handler
    // answering 1 is reported as 0, while E_FAIL goes through unchanged.
    return FAILED(result) ? result : S_OK;
}

HRESULT FireCommandEnabler(ZAREventHandlerBase& handler, DWORD id, ICommandState* state) {
    void* object = nullptr;
    if (const ZARCommandEntry* entry = handler.FindEntry(CommandTrigger(id, kEnablerRow), &object)) {
        CommandEvent event;
        event.id = id;
        event.state = state;
        const HRESULT result = Invoke(*entry, object, event);
        return FAILED(result) ? result : S_OK;
    }
    // Only the existence of a command row matters here; its handler is not run, and object is not
    // used.
    if (handler.FindEntry(CommandTrigger(id, kCommandRow), &object) == nullptr)
        return S_FALSE;
    if (state != nullptr)
        state->SetEnabled(VARIANT_TRUE);
    return S_OK;
}

HRESULT FireCommandKind(ZAREventHandlerBase& handler, DWORD id, DWORD kind, ULONG_PTR word1,
                        ULONG_PTR word2) {
    void* object = nullptr;
    const ZARCommandEntry* entry =
        handler.FindEntry(CommandTrigger(id, static_cast<std::uint8_t>(kind)), &object);
    // The lookup sees only the low byte of kind, so 0x106 would match a row for kind 6. The range
    // test rejects such values.
    if (entry == nullptr || kind > 0xFF)
        return S_FALSE;
    CommandEvent event;
    event.id = id;
    event.word1 = word1;
    event.word2 = word2;
    return Invoke(*entry, object, event);
}

void FireObserverEvent(ZAREventHandlerBase& handler, ISubject* subject, DWORD id, ULONG_PTR data) {
    void* object = nullptr;
    const ZARCommandEntry* entry = handler.FindEntry(ObserverEventTrigger(id), &object);
    if (entry == nullptr)
        return;
    CommandEvent event;
    event.id = id;
    event.subject = subject;
    event.data = data;
    // A notification has no answer, so the result is dropped, including one made from an
    // exception.
    Invoke(*entry, object, event);
}

HRESULT DispatchMessage(ZAREventHandlerBase& handler, IMessage* message) {
    DWORD id = 0;
    DWORD flags = 0;
    if (message == nullptr || FAILED(message->GetId(&id)))
        return 0;
    message->GetFlags(&flags);
    // Set before the handler runs so that it can read the flags. A nested dispatch on the same
    // handler overwrites them, and they are not cleared afterwards.
    handler.messageFlags = flags;
    void* object = nullptr;
    const ZARCommandEntry* entry = handler.FindEntry(MsgEventTrigger(id, flags), &object);
    if (entry == nullptr)
        return 0;
    CommandEvent event;
    event.id = id;
    event.message = message;
    // The sense is reversed here: S_OK becomes 1, consumed. S_FALSE, a failure or a caught
    // exception gives 0, and the message can be offered elsewhere.
    return Invoke(*entry, object, event) == S_OK ? 1 : 0;
}

namespace {

// The object the container keeps under key; empty when it has none.
ComPtr<IUnknown> StoredObject(IMessageContainer* container, ULONG_PTR key) {
    ComPtr<IUnknown> stored;
    if (container == nullptr || FAILED(container->GetObject(key, stored.Put())))
        return nullptr;
    return stored;
}

} // namespace

bool DispatchStoredMessage(ULONG_PTR key, ZAREventHandlerBase& handler, IMessageContainer* container) {
    const auto message = StoredObject(container, key).Query<IMessage>(IID_IMessage);
    // A stored object that is not an IMessage counts as none. False says only that a message was
    // dispatched, not that a row consumed it.
    if (!message)
        return true;
    DispatchMessage(handler, message.Get());
    return false;
}

} // namespace ZAREventHandler

} // namespace Tarvik
