/*
 * Builds messages from string-table ids, loading the texts at construction, so a message holds
 * finished strings.
 */
#include "workflow/StepMessage.h"

#include "core/OFormatStringStream.h"
#include "module/ModuleInstance.h"

namespace Tarvik {

StepMessage::StepMessage(UINT captionId, UINT messageId)
    : StepMessage(LoadModuleString(captionId), LoadModuleString(messageId)) {}

StepMessage StepMessage::OutOfRange(UINT textId, double low, double high) {
    constexpr UINT kOutOfRange = 22907;
    Ovo::OFormatStringStream format(LoadModuleString(textId));
    // Each EndArgument closes one placeholder, so low fills %1 and high %2.
    format << low;
    format.EndArgument();
    format << high;
    format.EndArgument();
    return StepMessage(LoadModuleString(kOutOfRange), format.str());
}

const StepMessage& StepMessage::Empty() {
    // Built once and shared, so the returned reference stays valid.
    static const StepMessage empty;
    return empty;
}

} // namespace Tarvik
