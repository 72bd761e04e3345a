// Macro > Record, Stop Recording... and Run...: the module's automation calls a user's actions send,
// kept as a macro file, and a macro file's calls sent to the module's document again. Macro >
// Commands... lists the calls a macro can make.

#include "host/desktop/CommandListDialog.h"
#include "host/desktop/HostDialogs.h"
#include "host/desktop/MacroRecording.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "host/files/FileError.h"
#include "host/files/RegularFile.h"
#include "host/framework/Automation.h"
#include "host/framework/HostApplication.h"
#include "host/session/DialogScript.h"
#include "host/session/ModuleHost.h"
#include "platform/user/msgbox_api.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

const std::u16string kMacroFilter = FileFilter({u"Macros (*.mac)", u"*.mac", u"All files", u"*"});

} // namespace

// The open recording's module document as automation calls reach it; nullptr without one. The session
// holds the document, so the pointer lives as long as the session.
IMessageHandler* MainWindow::ModuleDocumentHandler() const {
    if (!mSession)
        return nullptr;
    return QueryInterfacePtr<IMessageHandler>(mSession->ModuleDocument(), IID_IMessageHandler).Get();
}

void MainWindow::RecordMacro() {
    if (!mSession || mMacro)
        return;
    if (!ModuleDocumentHandler()) {
        Failed(u"Record Macro", "The module's document takes no automation calls.");
        return;
    }
    mMacro =
        std::make_unique<MacroRecording>(mModule.framework(), [this] { return ModuleDocumentHandler(); });
    UpdateStatus();
}

// The recording goes on while the user has not named its file.
void MainWindow::StopMacro() {
    if (!mMacro)
        return;
    const auto path = AskForFile(Handle(), true, u"Save Macro", kMacroFilter, u"mac");
    if (!path)
        return;
    try {
        mModule.application().Outputs().Write(*path, mMacro->Macro());
    } catch (const FileError& error) {
        Failed(u"Save Macro", error.what());
        return;
    }
    mMacro.reset();
    UpdateStatus();
}

void MainWindow::RunMacroFile() {
    if (!mSession)
        return;
    const auto path = AskForFile(Handle(), false, u"Run Macro", kMacroFilter, u"mac");
    if (!path)
        return;
    const auto document = QueryInterfacePtr<IMessageHandler>(mSession->ModuleDocument(), IID_IMessageHandler);
    if (!document)
        return;
    mMacroNote.clear();
    // What the module's boxes said during the last call, which the user has read and answered.
    std::string said;
    try {
        const std::u16string macro = win32::Utf8ToUtf16(readRegularFile(*path));
        Automation automation(mModule.framework(), *document.Get());
        // The module's boxes are answered by the user; one that refused a call ends the refusal. A
        // call the module would take without a word is refused as the command line refuses it.
        RunMacro(
            macro, automation, regressionTypeRefusal,
            [boxes = MessageBoxesSaid(), &said]() mutable { return said = boxes(); }, true);
    } catch (const std::exception& error) {
        const std::string refusal = path->filename().string() + ": " + error.what();
        // A refusal whose reason the module's box has just given is said on the status line, in the
        // command line's words, rather than in a second box saying it again.
        if (!said.empty() && refusal.ends_with(": " + said))
            mMacroNote = win32::Utf8ToUtf16(refusal);
        else
            Failed(u"Run Macro", refusal);
    }
    UpdateStatus();
}

void MainWindow::ShowMacroCommands() {
    ShowCommandList(Handle(), describeAutomationCommands(mModule.framework().MessageClasses()));
}

} // namespace Vantrel
