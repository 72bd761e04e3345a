#pragma once
// The desktop's macro recorder (Macro > Record, Stop): while it records, each automation message of
// the module that reaches the module's document from a user's action (a menu command, a view's
// button or list) is written as the message's own class writes it for a script ("Call
// Doc.SetESPVRegressionType(RegressionType:="Quadratic")"), one call a line: a macro that `vantrel
// analyze --run` and Macro > Run replay.

#include <functional>
#include <string>

#include "host/framework/Framework.h"
#include "host/framework/ScriptRecorder.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class MacroRecording {
public:
    // Records what reaches the module's document through the framework's dispatcher until the object
    // goes: the document document() gives at each message, for the recording may open again (File >
    // Open Settings..., Open Recording...) with a new one; nullptr while none is open.
    MacroRecording(Framework& framework, std::function<IMessageHandler*()> document);
    ~MacroRecording();
    MacroRecording(const MacroRecording&) = delete;
    MacroRecording& operator=(const MacroRecording&) = delete;

    // The macro: a comment line naming what made it, then the calls recorded, each ended by a line
    // break.
    std::string Macro() const;
    int Calls() const { return mCalls; }

private:
    void Watch(IMessage* message, IMessageHandler* target);

    Framework& mFramework;
    std::function<IMessageHandler*()> mDocument;
    ComPtr<ScriptRecorder> mRecorder = ComPtr<ScriptRecorder>::Adopt(new ScriptRecorder(u"Doc"));
    int mCalls = 0;
};

} // namespace Vantrel
