#pragma once
// Automation as the host runs it: an automation client (a script, a macro, the
// command line) calls one of a module's automation commands by name. Its
// arguments travel as an automation call's do (DISPPARAMS, positional
// arguments last first) to the command's message class, which makes the
// message (IMsgIdMessageClassObject::CreateMessage); the script recorder, when
// one listens, records the message as text; the dispatcher delivers it to the
// document.

#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/framework/Framework.h"
#include "host/framework/ScriptRecorder.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/win32/variant.h"

namespace Vantrel {

// One automation argument, owning what it holds.
class Argument {
public:
    Argument() { VariantInit(&mValue); }
    static Argument Number(double value);
    static Argument Long(LONG value);
    static Argument Bool(bool value);
    static Argument Text(std::u16string_view text);
    Argument(const Argument& other);
    Argument& operator=(const Argument& other);
    ~Argument() { VariantClear(&mValue); }
    const VARIANT& Value() const { return mValue; }

private:
    VARIANT mValue;
};

struct AutomationResult {
    HRESULT creation = S_OK;    // what the message class answered
    HRESULT delivery = S_FALSE; // S_OK when the document handled the message
};

class Automation {
public:
    // document: the module's document (its message handler); recorder: records each call, may be null.
    Automation(Framework& framework, IMessageHandler& document, ScriptRecorder* recorder = nullptr);

    // Calls the command of that name (as its class names itself) with the arguments in order, and
    // named arguments as given (DISPPARAMS' named part, which the module refuses).
    AutomationResult Call(std::u16string_view name, std::span<const Argument> arguments,
                          std::span<const Argument> named = {});
    // The registered class of that name, or null.
    IMsgIdMessageClassObject* Find(std::u16string_view name) const;

private:
    Framework& mFramework;
    IMessageHandler& mDocument;
    ScriptRecorder* mRecorder;
};

// A window the module opened that nobody was there to answer (a dialog, a message box, a file
// dialog), as a message names it: "a message box (\"its text\")"; empty when error is not about one.
std::string UnansweredWindow(const std::exception& error);

// What the caller knows to be wrong with a call before it is made (a value the command would ignore):
// the refusal's text, or empty.
using MacroCheck = std::function<std::string(std::u16string_view name, std::span<const Argument> arguments)>;

// A recorded macro replayed: each "Call Doc.Name(param:=value, ...)" line (or "Call Doc.Name" and
// "Call Doc.Name()" for no arguments) is called with its values in order (numbers as doubles, "text"
// as texts, True and False as booleans); blank lines and comments (') are skipped. Throws
// std::runtime_error naming the line for any other statement, a value it cannot read, a command the
// module does not have, a call that check refuses, one the module refuses or does not handle, and
// one that opens a dialog or a message box (nobody is there to answer it). Texts quoted from the
// macro are shortened to a few dozen characters.
// explain, when given, is asked after each call what the module said meanwhile (its message boxes);
// for a call it did not handle the answer ends the error's text. Unless a person answers the boxes
// (answered), a call the module handled after saying something is refused as one that opens a message
// box.
void RunMacro(std::u16string_view macro, Automation& automation, const MacroCheck& check = {},
              const std::function<std::string()>& explain = {}, bool answered = false);

// What the module's message boxes shown from now on said: each call gives those shown since the call
// before, as "caption: text" on one line, joined by "; " (empty when none was shown).
std::function<std::string()> MessageBoxesSaid();

} // namespace Vantrel
