#include "ModuleViewRegression.h"

#include "host/framework/ViewServices.h"
#include "platform/user/Desktop.h"
#include "platform/user/clipboard_api.h"
#include "platform/vantrel/CommandHandler.h"

namespace Vantrel::Testing {

struct ModuleViewRegression::Open {
    DocumentView view;
};

ModuleViewRegression::ModuleViewRegression(ModuleHost& module, IUnknown* hostDocument, WORD number)
    : mModule(module) {
    const DWORD kind = module.viewKind(number);
    mOpen.reset(new Open{DocumentView(*module.viewClassOfKind(kind).Get(), hostDocument, kind)});
    user::Desktop::Current().Pump();
}

ModuleViewRegression::~ModuleViewRegression() = default;

// The views' "Copy PV Regression" is command 30 in the space of the module's document, as the view
// classes announce it for the host's Edit menu; the host runs it on the active view.
std::u16string ModuleViewRegression::Copied() {
    user::Desktop::Current().Pump();
    const auto handler = QueryInterfacePtr<ICAFCommandHandler>(mOpen->view.View(), IID_ICAFCommandHandler);
    if (!handler)
        return {};
    // Nothing left from an earlier copy.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    handler->OnCommand(mModule.viewKind(30));
    return user::Desktop::Current().ClipboardState().Text().value_or(u"");
}

} // namespace Vantrel::Testing
