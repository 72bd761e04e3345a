/*
 * Builds a sorted list of what the registered message classes say about themselves. Describe asks
 * one class for each text in turn, and a failed answer leaves just that field empty. The
 * descriptive lines and the default call are captured by handing the class a sink and a recorder
 * to write into.
 */
#include "host/framework/AutomationCommands.h"

#include <algorithm>

#include "host/framework/MessageFactory.h"
#include "host/framework/ScriptRecorder.h"
#include "host/framework/Text.h"

namespace Vantrel {

namespace {

std::u16string Trimmed(std::u16string text) {
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.pop_back();
    return text;
}

AutomationCommand Describe(IMsgIdMessageClassObject& messageClass) {
    AutomationCommand command;
    messageClass.GetMessageId(&command.id);
    BSTR text = nullptr;
    if (SUCCEEDED(messageClass.GetName(&text)))
        command.name = TakeBstr(text);
    // Cleared so that the next call does not start from the name's pointer, already handed to
    // TakeBstr.
    text = nullptr;
    if (SUCCEEDED(messageClass.GetCategory(&text)))
        command.category = TakeBstr(text);
    IAutoOvoString* description = nullptr;
    if (SUCCEEDED(messageClass.GetDescription(&description)))
        command.description = TakeString(description);
    // A sink for each command keeps the lines of different commands apart.
    const auto sink = ComPtr<LineSink>::Adopt(new LineSink);
    if (SUCCEEDED(messageClass.GetDescriptionText(0, sink.Get(), 0)))
        for (const SinkLine& line : sink->Lines())
            command.descriptionLines.push_back(line.text);
    // The statement alone, without the comment lines a recording puts around it.
    const auto recorder = ComPtr<ScriptRecorder>::Adopt(new ScriptRecorder(u"Doc"));
    if (SUCCEEDED(messageClass.GetDefaultMessageText(0, recorder.Get(), kRecordNoComments)))
        command.defaultCall = Trimmed(recorder->Script());
    return command;
}

} // namespace

std::vector<AutomationCommand> describeAutomationCommands(const MessageFactory& factory) {
    std::vector<AutomationCommand> commands;
    for (const RegisteredMessageClass& registered : factory.Classes())
        if (registered.messageClass != nullptr)
            commands.push_back(Describe(*registered.messageClass));
    std::stable_sort(commands.begin(), commands.end(),
                     [](const AutomationCommand& a, const AutomationCommand& b) {
                         // Texts compare by UTF-16 code unit, not by language rules; commands
                         // equal in both keep their order of registration.
                         return a.category != b.category ? a.category < b.category : a.name < b.name;
                     });
    return commands;
}

} // namespace Vantrel
