/*
 * Runs a module's automation commands by name, one at a time or from a recorded macro. RunMacro
 * splits the text into lines, turns each into a name and a list of Argument values, and passes
 * them through CallOf to Automation::Call, which has the message class build a message and the
 * dispatcher deliver it. Every refusal of a macro line goes through Refuse, which puts the line
 * number in front; calls made before the refused line are not undone.
 */
#include "host/framework/Automation.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "host/framework/Text.h"
#include "platform/user/Desktop.h"

namespace Vantrel {

Argument Argument::Number(double value) {
    Argument a;
    a.mValue.vt = VT_R8;
    a.mValue.dblVal = value;
    return a;
}

Argument Argument::Long(LONG value) {
    Argument a;
    a.mValue.vt = VT_I4;
    a.mValue.lVal = value;
    return a;
}

// VARIANT_TRUE is -1 with every bit set, so the C++ bool cannot be stored as it is.
Argument Argument::Bool(bool value) {
    Argument a;
    a.mValue.vt = VT_BOOL;
    a.mValue.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return a;
}

// The string is allocated with its length, so embedded nulls survive; the destructor's
// VariantClear frees it.
Argument Argument::Text(std::u16string_view text) {
    Argument a;
    a.mValue.vt = VT_BSTR;
    a.mValue.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return a;
}

// VariantCopy clears its destination first, so mValue has to be a valid empty variant before the
// copy. A text is duplicated, and each Argument frees its own.
Argument::Argument(const Argument& other) {
    VariantInit(&mValue);
    VariantCopy(&mValue, &other.mValue);
}

Argument& Argument::operator=(const Argument& other) {
    VariantCopy(&mValue, &other.mValue);
    return *this;
}

Automation::Automation(Framework& framework, IMessageHandler& document, ScriptRecorder* recorder)
    : mFramework(framework), mDocument(document), mRecorder(recorder) {}

// Compares the exact name, case included, and the first match wins. A class that fails to give its
// name is passed over.
IMsgIdMessageClassObject* Automation::Find(std::u16string_view name) const {
    for (const RegisteredMessageClass& registered : mFramework.MessageClasses().Classes()) {
        BSTR own = nullptr;
        if (FAILED(registered.messageClass->GetName(&own)))
            continue;
        const bool same = std::u16string_view(own, SysStringLen(own)) == name;
        SysFreeString(own);
        if (same)
            return registered.messageClass;
    }
    return nullptr;
}

// Returns the class's answer and the document's answer separately. When no message is made,
// delivery keeps its S_FALSE, so a caller can tell that nothing reached the document.
AutomationResult Automation::Call(std::u16string_view name, std::span<const Argument> arguments,
                                  std::span<const Argument> named) {
    IMsgIdMessageClassObject* messageClass = Find(name);
    if (messageClass == nullptr)
        return {DISP_E_MEMBERNOTFOUND, S_FALSE};
    // Named arguments first, then the positional ones last first.
    std::vector<VARIANT> values;
    // These are plain structure copies that borrow the strings of the Arguments, so they must not
    // be cleared here. With arguments A, B and one named N, the array is N, B, A.
    for (const Argument& a : named)
        values.push_back(a.Value());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        values.push_back(it->Value());
    // The named values get the identifiers 0, 1, 2 and so on, in the order given.
    std::vector<DISPID> names(named.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = static_cast<DISPID>(i);
    DISPPARAMS call{values.data(), names.data(), static_cast<UINT>(values.size()),
                    static_cast<UINT>(named.size())};
    ComPtr<IMessage> message;
    AutomationResult result;
    result.creation = messageClass->CreateMessage(&call, message.Put());
    if (FAILED(result.creation) || !message)
        return result;
    // Recorded before delivery, so the call is in the script even when the document does not
    // handle it.
    if (mRecorder != nullptr)
        messageClass->GetMessageText(0, message.Get(), mRecorder, 0);
    result.delivery = mFramework.Dispatcher().Dispatch(message.Get(), &mDocument);
    return result;
}

namespace {

// The cast makes the signed code print as eight hex digits, such as 0x80020003 for
// DISP_E_MEMBERNOTFOUND.
std::string CodeText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// A text of the macro as a message quotes it: at most 60 characters, with the length of a longer one.
std::string Quoted(std::u16string_view text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown)
        return "\"" + Utf16ToUtf8(text) + "\"";
    return "\"" + Utf16ToUtf8(text.substr(0, kShown)) + "...\" (" + std::to_string(text.size()) +
           " characters)";
}

[[noreturn]] void Refuse(std::size_t line, const std::string& what) {
    throw std::runtime_error("macro line " + std::to_string(line) + ": " + what);
}

// Carriage returns count as blanks because RunMacro splits at the line feed alone, which leaves
// one at the end of each line of a Windows file.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r'))
        text.remove_suffix(1);
    return text;
}

// One value: "text" (with "" for a quote), True, False or a number in the classic form.
Argument ReadValue(std::u16string_view text, std::size_t line) {
    text = Trimmed(text);
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        std::u16string value;
        // The loop stops before the closing quote. For "a""b" it takes a, then one quote while
        // skipping its twin, then b, which gives a"b.
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            value += text[i];
            if (text[i] == u'"')
                ++i; // "" stands for one quote
        }
        return Argument::Text(value);
    }
    if (text == u"True" || text == u"False")
        return Argument::Bool(text == u"True");
    std::istringstream in(Utf16ToUtf8(text));
    // The classic locale keeps the decimal point a dot whatever the process locale is.
    in.imbue(std::locale::classic());
    double number = 0.0;
    // Reading must use up the whole text: 1.5 passes, while 1.5x and an empty value are refused.
    if (!(in >> number) || !in.eof())
        Refuse(line, "not a value: " + Quoted(text));
    return Argument::Number(number);
}

// The arguments between the parentheses: name:=value pairs separated by commas outside quotes.
std::vector<Argument> ReadArguments(std::u16string_view list, std::size_t line) {
    std::vector<Argument> arguments;
    if (Trimmed(list).empty())
        return arguments;
    bool quoted = false;
    std::size_t start = 0;
    // i runs one past the last character so that the end of the list closes the last item as a
    // comma would. In a:=1,b:="x,y" the comma at 4 ends the first item, and the one inside the
    // quotes is passed over.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (i < list.size() && list[i] == u'"')
            quoted = !quoted;
        if (i < list.size() && (quoted || list[i] != u','))
            continue;
        const std::u16string_view item = list.substr(start, i - start);
        // The first := splits the item, so a text value may contain another. The name only has to
        // be present: it is not compared with anything, and the values go on by position.
        const std::size_t assign = item.find(u":=");
        if (assign == std::u16string_view::npos)
            Refuse(line, "an argument without its name (name:=value): " + Quoted(Trimmed(item)));
        arguments.push_back(ReadValue(item.substr(assign + 2), line));
        start = i + 1;
    }
    return arguments;
}

// Calls the command of the line, turning a window that nobody can answer into a refusal.
AutomationResult CallOf(Automation& automation, std::u16string_view name, std::span<const Argument> arguments,
                        std::size_t line) {
    try {
        return automation.Call(name, arguments);
    } catch (const std::logic_error& error) {
        const std::string window = UnansweredWindow(error);
        // Any other logic error is passed on unchanged.
        if (window.empty())
            throw;
        Refuse(line, Utf16ToUtf8(name) + " opens " + window +
                         ", which nobody can answer while a macro is replayed; leave the call out" +
                         (std::string_view(window).starts_with("a dialog")
                              ? " and give its values on the command line"
                              : ""));
    }
}

} // namespace

// The error's type tells the kind of window; the quoted text comes from the last one the desktop
// lists as shown.
std::string UnansweredWindow(const std::exception& error) {
    user::Desktop& desktop = user::Desktop::Current();
    const auto quoted = [](std::u16string_view text) {
        constexpr std::size_t kShown = 80;
        const std::string shown = Utf16ToUtf8(Trimmed(text.substr(0, kShown)));
        return " (\"" + shown + (text.size() > kShown ? "...\")" : "\")");
    };
    if (dynamic_cast<const user::UnexpectedDialog*>(&error))
        return "a dialog" +
               (desktop.Dialogs().Shown().empty() ? "" : quoted(desktop.Dialogs().Shown().back().caption));
    if (dynamic_cast<const user::UnexpectedMessageBox*>(&error))
        return "a message box" + (desktop.MessageBoxes().Shown().empty()
                                      ? ""
                                      : quoted(desktop.MessageBoxes().Shown().back().text));
    if (dynamic_cast<const user::UnexpectedFileDialog*>(&error))
        return "a file dialog";
    return {};
}

std::function<std::string()> MessageBoxesSaid() {
    // The count starts at the boxes already shown, so earlier ones are not reported. It lives
    // inside the returned function, and a copy of that function counts on its own.
    return [seen = user::Desktop::Current().MessageBoxes().Shown().size()]() mutable {
        const std::vector<user::MessageBoxShown>& shown = user::Desktop::Current().MessageBoxes().Shown();
        std::string text;
        for (; seen < shown.size(); ++seen) {
            std::string said = Utf16ToUtf8(shown[seen].text);
            std::replace_if(
                said.begin(), said.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
            text += (text.empty() ? "" : "; ") + Utf16ToUtf8(shown[seen].caption) + ": " + said;
        }
        return text;
    };
}

void RunMacro(std::u16string_view macro, Automation& automation, const MacroCheck& check,
              const std::function<std::string()>& explain, bool answered) {
    // A macro saved by a Windows editor starts with a byte order mark, as a recording may.
    if (macro.starts_with(u'\uFEFF'))
        macro.remove_prefix(1);
    std::size_t line = 0;
    while (!macro.empty()) {
        // Blank lines and comments are counted too, so the number in an error matches the line in
        // an editor.
        ++line;
        const std::size_t end = macro.find(u'\n');
        const std::u16string_view statement = Trimmed(macro.substr(0, end));
        macro = end == std::u16string_view::npos ? std::u16string_view() : macro.substr(end + 1);
        if (statement.empty() || statement.front() == u'\'')
            continue;
        constexpr std::u16string_view kCall = u"Call ";
        if (statement.substr(0, kCall.size()) != kCall)
            Refuse(line, "only calls (Call Doc.Name(...)) can be replayed, not " + Quoted(statement));
        std::u16string_view target = statement.substr(kCall.size());
        std::vector<Argument> arguments;
        // The list runs from the first opening parenthesis to the last character, so a quoted
        // value may hold parentheses. For Doc.Name(a:=1), open is 8 and the size 14, which leaves
        // the 4 characters a:=1.
        if (const std::size_t open = target.find(u'('); open != std::u16string_view::npos) {
            if (target.back() != u')')
                Refuse(line, "a call without its closing parenthesis: " + Quoted(statement));
            arguments = ReadArguments(target.substr(open + 1, target.size() - open - 2), line);
            target = target.substr(0, open);
        }
        // Searched after the argument list is cut off, so a dot in a value such as 0.5 is not
        // taken for the one before the name. What stands before the dot is not checked.
        const std::size_t dot = target.find(u'.');
        const std::u16string_view name =
            Trimmed(dot == std::u16string_view::npos ? target : target.substr(dot + 1));
        if (automation.Find(name) == nullptr)
            Refuse(line, "the module has no command " + Quoted(name) + "; check its spelling");
        if (check)
            if (const std::string refusal = check(name, arguments); !refusal.empty())
                Refuse(line, refusal);
        const AutomationResult result = CallOf(automation, name, arguments, line);
        // Asked before the results are judged, so that what was said is counted to this call and
        // not to the next.
        const std::string said = explain ? explain() : std::string();
        if (FAILED(result.creation))
            Refuse(line, Utf16ToUtf8(name) + " refused its arguments (" + CodeText(result.creation) + ")");
        // Only S_OK counts as handled; S_FALSE is a success code, so FAILED would let it through.
        if (result.delivery != S_OK)
            Refuse(line,
                   "the document did not handle " + Utf16ToUtf8(name) + (said.empty() ? "" : ": " + said));
        if (!said.empty() && !answered)
            Refuse(line, Utf16ToUtf8(name) + " opens a message box (" + said +
                             "), which nobody can answer while a macro is replayed; leave the call out");
    }
}

} // namespace Vantrel
