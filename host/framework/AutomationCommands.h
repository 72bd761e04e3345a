#pragma once
// The automation commands the loaded modules registered, as a list of a
// script recorder shows them: each command's name, category and description,
// the lines that describe it with its parameters, and the call a macro makes of
// it with the parameters' default values, all as its message class writes them.

#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace Vantrel {

class MessageFactory;

struct AutomationCommand {
    DWORD id = 0;
    std::u16string name;
    std::u16string category;
    std::u16string description;
    std::vector<std::u16string> descriptionLines; // "Name:", "Description:" and "Parameters:"
    std::u16string defaultCall;                   // one statement, without its line break
};

/// The commands of the classes registered with the factory, by category and then by name. A text a
/// class does not give is left empty.
std::vector<AutomationCommand> describeAutomationCommands(const MessageFactory& factory);

} // namespace Vantrel
