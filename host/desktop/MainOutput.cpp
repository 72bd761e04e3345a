// What leaves the program from the active view: its Edit commands (the host's Copy and Select All,
// and the commands the module's view classes announce for the Edit menu), printing, the print
// preview and its picture saved as a file; the menu a right-click on a view opens; the Data Pad.

#include <algorithm>
#include <cmath>

#include "host/desktop/ChildFrame.h"
#include "host/desktop/DataPadWindow.h"
#include "host/desktop/HostDialogs.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/PictureSizeDialog.h"
#include "host/desktop/PrintDialog.h"
#include "host/desktop/PrintPreview.h"
#include "host/desktop/Printers.h"
#include "host/desktop/Session.h"
#include "host/files/FileError.h"
#include "host/framework/CommandService.h"
#include "host/framework/Framework.h"
#include "host/framework/HostApplication.h"
#include "host/session/ModuleHost.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/metafile.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/CommandHandler.h"
#include "platform/vantrel/HostCommands.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr int kScreenDpi = 96;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

ModuleView* MainWindow::ActiveView() const {
    for (const auto& view : mViews)
        if (&view->Frame() == mActive)
            return view.get();
    return nullptr;
}

bool MainWindow::SendToView(ModuleView& view, DWORD messageId) {
    const auto handler = QueryInterfacePtr<IMessageHandler>(view.Unknown(), IID_IMessageHandler);
    ComPtr<IMessage> message;
    const DWORD none = 0;
    if (!handler || FAILED(mModule.framework().Messages().CreateMessage(messageId, 0, 0, 0, nullptr, &none,
                                                                        message.Put())))
        return false;
    return mModule.framework().Dispatcher().Dispatch(message.Get(), handler.Get()) == S_OK;
}

// The active view's Edit commands: Copy and Select All as its enablers answer them, then the commands
// its class announced for the Edit menu, which the view answers for itself.
std::vector<MainWindow::ViewCommand> MainWindow::ViewCommands(ModuleView& view) {
    std::vector<ViewCommand> out;
    const auto handler = QueryInterfacePtr<ICAFCommandHandler>(view.Unknown(), IID_ICAFCommandHandler);
    const auto state = [&](DWORD id) {
        ComPtr<CommandState> s = ComPtr<CommandState>::Adopt(new CommandState);
        const HRESULT answered = handler ? handler->OnCommandUpdate(id, s.Get()) : S_FALSE;
        return std::pair{answered == S_OK, s};
    };
    const auto [copyAnswered, copy] = state(kCopyCommandId);
    out.push_back(ViewCommand{kViewCopy, 0, u"&Copy\tCtrl+C", !copyAnswered || copy->enabled.value_or(true)});
    if (const auto [answered, all] = state(kSelectAllCommandId); answered)
        out.push_back(ViewCommand{kViewSelectAll, 0, u"Select &All\tCtrl+A", all->enabled.value_or(true)});
    const std::vector<MenuItem>& items = mModule.framework().CommandUI().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.slot != 8 || item.commandId == 0 || !item.path.starts_with(u"Edit|"))
            continue;
        // Each view class announces its commands: the same command comes once.
        if (std::any_of(out.begin(), out.end(),
                        [&](const ViewCommand& c) { return c.commandId == item.commandId; }))
            continue;
        const auto [answered, s] = state(item.commandId);
        if (!answered)
            continue; // a command of another view's class
        out.push_back(ViewCommand{kFirstViewCommand + static_cast<UINT>(i), item.commandId,
                                  s->text.value_or(item.text), s->enabled.value_or(true)});
    }
    return out;
}

void MainWindow::AppendViewCommands(HMENU menu, ModuleView* view) {
    if (view == nullptr) {
        AppendMenuW(menu, MF_STRING | MF_GRAYED, kViewCopy, u"&Copy\tCtrl+C");
        return;
    }
    for (const ViewCommand& c : ViewCommands(*view))
        AppendMenuW(menu, MF_STRING | (c.enabled ? MF_ENABLED : MF_GRAYED), c.menuId, c.text.c_str());
}

void MainWindow::AppendOutputCommands(HMENU menu, ModuleView* view) {
    const UINT flags = MF_STRING | (view != nullptr ? MF_ENABLED : MF_GRAYED);
    AppendMenuW(menu, flags, kPrintView, u"&Print...");
    AppendMenuW(menu, flags, kPreviewView, u"Print Pre&view...");
    AppendMenuW(menu, flags, kExportPicture, u"Export P&icture...");
}

bool MainWindow::RunViewCommand(UINT id) {
    ModuleView* view = ActiveView();
    switch (id) {
    case kViewCopy:
        if (view != nullptr)
            SendToView(*view, kCopyMessageId);
        return true;
    case kViewSelectAll:
        if (view != nullptr)
            SendToView(*view, kSelectAllMessageId);
        return true;
    case kPrintView:
        PrintView(false);
        return true;
    case kPreviewView:
        PrintView(true);
        return true;
    case kExportPicture:
        ExportPicture();
        return true;
    case kDataPadCommand:
        ShowDataPad();
        return true;
    default:
        break;
    }
    if (id < kFirstViewCommand || id >= kFirstViewCommand + 0x1000)
        return false;
    const std::vector<MenuItem>& items = mModule.framework().CommandUI().Items();
    const std::size_t index = id - kFirstViewCommand;
    if (view == nullptr || index >= items.size())
        return true;
    if (const auto handler = QueryInterfacePtr<ICAFCommandHandler>(view->Unknown(), IID_ICAFCommandHandler))
        handler->OnCommand(items[index].commandId);
    return true;
}

// Ctrl+C with a view active is Edit > Copy and Ctrl+A Edit > Select All (where the view offers it),
// but in a text field, which copies or selects its own text. The focus may be the main window's: a
// click on a plot leaves it there.
bool MainWindow::EditShortcut(HWND focus, UINT command) {
    ModuleView* view = ActiveView();
    if (view == nullptr)
        return false;
    char16_t name[16] = {};
    GetClassNameW(focus, name, 16);
    if (std::u16string_view(name) == u"Edit")
        return false;
    const std::vector<ViewCommand> offered = ViewCommands(*view);
    if (std::none_of(offered.begin(), offered.end(),
                     [command](const ViewCommand& c) { return c.menuId == command && c.enabled; }))
        return command == kViewCopy; // Ctrl+C copies nothing rather than a text field's text elsewhere
    RunViewCommand(command);
    return true;
}

// The menu of a right-click on a view: its Edit commands, then printing and its picture.
void MainWindow::ShowViewMenu(ModuleView& view, POINT at) {
    Activate(&view.Frame());
    HMENU menu = CreatePopupMenu();
    AppendViewCommands(menu, &view);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendOutputCommands(menu, &view);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        RunViewCommand(chosen);
}

// The view prints (or previews) through the host's print service as the printer chosen draws:
// every job it prints then is one document, whose pages go to that printer or into a PDF file.
void MainWindow::PrintView(bool preview) {
    ModuleView* view = ActiveView();
    if (view == nullptr)
        return;
    const std::u16string title = view->Frame().Title();
    const std::vector<PrintDestination> destinations = PrintDestinations();
    std::optional<PrintDestination> destination;
    if (!preview) {
        destination = AskPrintDestination(Handle(), title, destinations);
        if (!destination)
            return;
    } else {
        destination = destinations.front();
        for (const PrintDestination& d : destinations)
            if (d.isDefault)
                destination = d;
    }
    // A PDF is named before its pages are drawn, which takes a while for a long table.
    std::optional<std::filesystem::path> pdfFile;
    if (!preview && destination->printer.empty()) {
        pdfFile = AskPdfFile();
        if (!pdfFile)
            return;
    }
    std::vector<PrintJob> jobs;
    {
        const BusyWindow busy(Handle());
        PrintService& printer = mModule.application().Printer();
        printer.Setup() = destination->setup;
        printer.BeginBatch();
        SendToView(*view, preview ? kPreviewMessageId : kPrintMessageId);
        jobs = printer.EndBatch();
    }
    if (jobs.empty() ||
        std::all_of(jobs.begin(), jobs.end(), [](const PrintJob& j) { return j.pages.empty(); })) {
        Failed(preview ? u"Print Preview" : u"Print", "The view printed no pages.");
        return;
    }
    if (preview) {
        if (ShowPrintPreview(Handle(), jobs))
            PrintView(false);
        return;
    }
    DeliverJobs(jobs, *destination, pdfFile);
}

std::optional<std::filesystem::path> MainWindow::AskPdfFile() {
    return AskForFile(Handle(), true, u"Save as PDF", FileFilter({u"PDF documents (*.pdf)", u"*.pdf"}),
                      u"pdf");
}

void MainWindow::DeliverJobs(const std::vector<PrintJob>& jobs, const PrintDestination& destination,
                             std::optional<std::filesystem::path> pdfFile) {
    if (destination.printer.empty() && !pdfFile) {
        pdfFile = AskPdfFile();
        if (!pdfFile)
            return;
    }
    std::vector<std::uint8_t> pdf;
    try {
        const BusyWindow busy(Handle());
        pdf = PrintedPdf(jobs);
    } catch (const std::exception& error) {
        Failed(u"Print", error.what());
        return;
    }
    if (!destination.printer.empty()) {
        const std::string why = PrintOnPrinter(destination, jobs.front().title, pdf);
        if (!why.empty())
            Failed(u"Print", "The document could not be printed on " + destination.printer + ": " + why);
        return;
    }
    try {
        mModule.application().Outputs().Write(*pdfFile, Text(pdf));
    } catch (const FileError& error) {
        Failed(u"Save as PDF", error.what());
    }
}

// The view drawn once for a page of the size asked for (its own at first) at the screen's resolution,
// as its printout draws it: the picture its copy makes, saved as PNG (at a figure's resolution, the
// pixels asked for), SVG or PDF (as large).
void MainWindow::ExportPicture() {
    ModuleView* view = ActiveView();
    if (view == nullptr)
        return;
    const auto path = AskForFile(Handle(), true, u"Export Picture",
                                 FileFilter({u"PNG picture (*.png)", u"*.png", u"SVG drawing (*.svg)",
                                             u"*.svg", u"PDF document (*.pdf)", u"*.pdf"}),
                                 u"png");
    if (!path)
        return;
    RECT client{};
    GetClientRect(view->Window(), &client);
    const auto figure = [](LONG screenPixels) {
        return static_cast<LONG>(std::lround(screenPixels * double(kPictureDpi) / kScreenDpi));
    };
    const std::optional<SIZE> size =
        AskPictureSize(Handle(), SIZE{std::max(kSmallestPicture, figure(client.right)),
                                      std::max(kSmallestPicture, figure(client.bottom))});
    if (!size)
        return;
    PrintService& printer = mModule.application().Printer();
    const PrinterSetup kept = printer.Setup();
    PrinterSetup screen;
    screen.dpi = kScreenDpi;
    const auto onScreen = [](LONG figurePixels) {
        return std::max<LONG>(1, std::lround(figurePixels * double(kScreenDpi) / kPictureDpi));
    };
    screen.printable = SIZE{onScreen(size->cx), onScreen(size->cy)};
    const auto hundredths = [](LONG pixels) {
        return static_cast<LONG>(std::lround(pixels * 2540.0 / kScreenDpi));
    };
    screen.paper = RECT{0, 0, hundredths(screen.printable.cx), hundredths(screen.printable.cy)};
    printer.Setup() = screen;
    printer.SetHeader(false); // the picture is the view's alone
    printer.BeginBatch();
    SendToView(*view, kPrintMessageId);
    const std::vector<PrintJob> jobs = printer.EndBatch();
    printer.SetHeader(true);
    printer.Setup() = kept;
    if (jobs.empty() || jobs.front().pages.empty()) {
        Failed(u"Export Picture", "The view drew no picture.");
        return;
    }
    const HENHMETAFILE picture = jobs.front().pages.front().get();
    try {
        const OutputFiles& outputs = mModule.application().Outputs();
        const std::string extension = path->extension().string();
        if (extension == ".svg")
            outputs.Write(*path, gdi::EnhMetaFileSvg(picture));
        else if (extension == ".pdf")
            outputs.Write(*path, Text(PrintedPdf(jobs)));
        else
            outputs.Write(*path, Text(gdi::EncodePng(gdi::RenderEnhMetaFile(picture, *size))));
    } catch (const FileError& error) {
        Failed(u"Export Picture", error.what());
    } catch (const std::exception& error) {
        Failed(u"Export Picture", error.what());
    }
}

void MainWindow::ShowDataPad() {
    if (!mDataPadFrame) {
        ChildFrame::Events events{[this] { Activate(mDataPadFrame.get()); },
                                  [this] { PostMessageW(Handle(), kCloseDataPadMessage, 0, 0); },
                                  Placement()};
        mDataPadFrame =
            std::make_unique<ChildFrame>(WorkspaceWindow(), NextViewRect(), u"Data Pad", std::move(events));
        mDataPad = std::make_unique<DataPadWindow>(mDataPadFrame->Client(), mModule.application().Pad(),
                                                   mModule.application().Outputs());
        mDataPadFrame->SetContent(mDataPad->Handle());
        ++mCascade;
    }
    ShowWindow(mDataPadFrame->Handle(), SW_SHOW);
    Activate(mDataPadFrame.get());
}

void MainWindow::CloseDataPad() {
    if (mActive == mDataPadFrame.get())
        mActive = nullptr;
    mDataPad.reset();
    mDataPadFrame.reset();
    if (mActive == nullptr && mChartFrame)
        Activate(mChartFrame.get());
    RedrawWindow(WorkspaceWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace Vantrel
