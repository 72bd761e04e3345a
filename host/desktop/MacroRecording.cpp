/*
 * Listens to the framework's dispatcher for as long as the object lives and turns messages bound
 * for the module's document into script text. Watch has the matching message class write into the
 * recorder, and Macro later joins the recorded texts into one macro.
 */
#include "host/desktop/MacroRecording.h"

#include "host/framework/MessageFactory.h"
#include "host/framework/MessageService.h"
#include "host/framework/Text.h"
#include "platform/vantrel/ScriptRecorder.h"

#include <utility>

namespace Vantrel {

MacroRecording::MacroRecording(Framework& framework, std::function<IMessageHandler*()> document)
    : mFramework(framework), mDocument(std::move(document)) {
    mFramework.Dispatcher().SetWatcher(
        [this](IMessage* message, IMessageHandler* target) { Watch(message, target); });
}

MacroRecording::~MacroRecording() {
    // The watcher holds a bare pointer to this object, so it must not outlive it.
    mFramework.Dispatcher().SetWatcher({});
}

// An automation message of the module, to its document: its class writes it.
void MacroRecording::Watch(IMessage* message, IMessageHandler* target) {
    if (message == nullptr || target == nullptr || target != mDocument())
        return;
    DWORD id = 0;
    message->GetId(&id);
    for (const RegisteredMessageClass& registered : mFramework.MessageClasses().Classes()) {
        DWORD classId = 0;
        // The first class with the message's id settles it, even when it fails to write its text;
        // such a message is not counted.
        if (FAILED(registered.messageClass->GetMessageId(&classId)) || classId != id)
            continue;
        if (SUCCEEDED(registered.messageClass->GetMessageText(0, message, mRecorder.Get(), 0)))
            ++mCalls;
        return;
    }
}

std::string MacroRecording::Macro() const {
    std::string macro = "' Recorded by Vantrel: the module's automation calls, one a line.\n";
    for (const RecordedText& written : mRecorder->Written()) {
        std::string line = Utf16ToUtf8(written.text);
        // Line ends are stripped so each text ends in exactly one: "Call X\r\n" becomes "Call
        // X\n".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        if ((written.flags & kRecordCommentLine) != 0 && !line.starts_with("'"))
            line = "' " + line;
        macro += line + "\n";
    }
    return macro;
}

} // namespace Vantrel
