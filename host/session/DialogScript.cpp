/*
 * Drives the module's dialogs through window messages and posts the answers a user would give.
 * answerSettings and leaveGuidedWorkflow each queue a callback on the desktop's dialog scripts; it
 * runs once the module opens its dialog, so they have to come before the command that opens it.
 * Results travel back through variables captured by reference. Message boxes are answered by a
 * default script on the same desktop, which answerSettings and replayMacro swap while they work.
 * The macro replay also passes regressionTypeRefusal along as the check on its calls.
 */
#include "host/session/DialogScript.h"

#include "host/framework/Automation.h"
#include "host/framework/Text.h"
#include "host/session/ModuleHost.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <stdexcept>

namespace Vantrel {

namespace {

// The first item equal to text, case included, or -1 when none is.
int itemWithText(HWND combo, const std::u16string& text) {
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The reported length leaves out the terminating null that CB_GETLBTEXT writes, hence one
        // unit more; the resize to the returned length drops it again before the comparison.
        std::u16string item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
        item.resize(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                          reinterpret_cast<LPARAM>(item.data()))));
        if (item == text)
            return i;
    }
    return -1;
}

// A number as typed into a dialog: the shortest text that reads back as the same double.
std::u16string typedNumber(double value) {
    char text[32];
    // to_chars writes no terminating null, so the text ends at the returned pointer. The shortest
    // form of a double takes at most 24 characters, which fits.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Utf8ToUtf16(std::string(text, end));
}

HWND control(HWND dialog, SettingsControl id) {
    return GetDlgItem(dialog, static_cast<int>(id));
}

} // namespace

// The module leaves the regression type as it was for a text it does not know, and its message class
// turns a number or a boolean into such a text; a macro that names one means a type, so it is refused
// by name, on the desktop as on the command line.
std::string regressionTypeRefusal(std::u16string_view name, std::span<const Argument> arguments) {
    const auto lower = [](std::u16string_view text) {
        std::u16string lowered(text);
        for (char16_t& c : lowered)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return lowered;
    };
    std::u16string_view other;
    if (name == u"SetESPVRegressionType")
        other = u"Quadratic";
    else if (name == u"SetEDPVRegressionType")
        other = u"Exponential";
    // An empty result means no objection: other method names pass here, and so does a call with no
    // argument or with several.
    if (other.empty() || arguments.size() != 1)
        return {};
    const std::string refusal =
        Utf16ToUtf8(name) + " takes \"Linear\" or \"" + Utf16ToUtf8(other) + "\" as its type, not ";
    const VARIANT& value = arguments[0].Value();
    switch (value.vt) {
    case VT_BSTR:
        break;
    case VT_BOOL:
        return refusal + "the boolean " + (value.boolVal != VARIANT_FALSE ? "True" : "False");
    case VT_I4:
        return refusal + "the number " + std::to_string(value.lVal);
    case VT_R8:
        return refusal + "the number " + Utf16ToUtf8(typedNumber(value.dblVal));
    default:
        return refusal + "a value that is no text";
    }
    // The length comes from the BSTR itself, so a null one counts as empty text and is refused
    // like an unknown type. "LINEAR" passes, since both sides are lowered.
    const BSTR text = value.bstrVal;
    const std::u16string type = lower(std::u16string_view(text, SysStringLen(text)));
    if (type == u"linear" || type == lower(other))
        return {};
    // Quotes at most 60 UTF-16 units: a text of 60 appears whole, one of 61 as its first 60 and
    // "...".
    return refusal + "\"" +
           Utf16ToUtf8(std::u16string_view(text, std::min<std::size_t>(SysStringLen(text), 60))) +
           (SysStringLen(text) > 60 ? "...\"" : "\"");
}

// The dialogs' font is MS Shell Dlg at 8 points, with the advances of the printable ASCII characters.
void prepareDialogs() {
    user::Desktop::Current();
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the character height without internal leading: 8 points at 96 dpi
    // are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             u"MS Shell Dlg");
    if (dc != nullptr && font != nullptr) {
        const HGDIOBJ was = SelectObject(dc, font);
        std::u16string printable;
        for (char16_t c = u' '; c <= u'~'; ++c)
            printable += c;
        SIZE extent{};
        GetTextExtentPoint32W(dc, printable.c_str(), static_cast<int>(printable.size()), &extent);
        // A font must not be deleted while a device context still has it selected, so the former
        // one goes back first.
        SelectObject(dc, was);
    }
    if (font != nullptr)
        DeleteObject(font);
    if (dc != nullptr)
        DeleteDC(dc);
}

// Returns before any dialog is open. request, accepted and refused are captured by reference and
// must outlive the dialog; ecgTitle and keptStretch are copied.
void answerSettings(const AnalysisRequest& request, const std::u16string& ecgTitle, bool& accepted,
                    std::exception_ptr& refused, bool keptStretch) {
    user::Desktop::Current().Dialogs().Script([&, ecgTitle, keptStretch](HWND dialog) {
        user::Desktop& desktop = user::Desktop::Current();
        // id: a SettingsControl, or IDOK and IDCANCEL.
        const auto click = [&](auto id) {
            SendMessageW(GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0);
            desktop.Pump();
        };
        const auto type = [&](SettingsControl id, double value) {
            SetWindowTextW(control(dialog, id), typedNumber(value).c_str());
            desktop.Pump();
        };
        if (request.channels) {
            // The 0-based channel number serves directly as the item's index, which relies on the
            // list holding the channels in the recording's order.
            user::ChooseItem(control(dialog, SettingsControl::PressureChannel),
                             static_cast<int>(request.channels->pressure));
            user::ChooseItem(control(dialog, SettingsControl::VolumeChannel),
                             static_cast<int>(request.channels->volume));
            desktop.Pump();
        }
        // Loaded settings with neither a selection nor a kept stretch get no click here, so their
        // own choice stands.
        if (request.selection || keptStretch)
            click(SettingsControl::Selection);
        else if (!request.settings)
            click(SettingsControl::WholeChannel);
        if (request.peakHeight || request.minPeriod)
            click(SettingsControl::PressureDetection);
        if (request.peakHeight)
            type(SettingsControl::PeakHeight, *request.peakHeight);
        if (request.minPeriod) {
            const HWND unit = control(dialog, SettingsControl::PeriodUnit);
            // The unit is chosen before the number is typed, so that 0.5 is entered as seconds
            // whatever unit the dialog showed.
            user::ChooseItem(unit, itemWithText(unit, u"s"));
            desktop.Pump();
            type(SettingsControl::Period, *request.minPeriod);
        }
        // Comes after the peak height and period, so an ECG asked for has the last word on the
        // detection. Channels without an ECG switch to the pressure signal, even if loaded
        // settings used another source; without channels the source stays.
        if (request.channels && request.channels->ecg) {
            click(SettingsControl::EcgDetection);
            user::ChooseItem(control(dialog, SettingsControl::QrsChannel),
                             itemWithText(control(dialog, SettingsControl::QrsChannel), ecgTitle));
            desktop.Pump();
        } else if (request.channels) {
            click(SettingsControl::PressureDetection);
        }
        if (request.beforeAnalysis) {
            try {
                request.beforeAnalysis();
            } catch (...) {
                // Kept here instead of passing through the module's dialog code; the caller
                // rethrows it once the dialog has closed. accepted keeps the value the caller gave
                // it.
                refused = std::current_exception();
                click(IDCANCEL);
                return;
            }
        }
        // OK refused: the dialog says why in a box, which is answered; the caller says why.
        user::ScriptedMessageBoxes& boxes = desktop.MessageBoxes();
        const user::MessageBoxScript before = boxes.DefaultScript();
        boxes.SetDefaultScript([](const user::MessageBoxShown&) { return static_cast<int>(IDOK); });
        click(IDOK);
        boxes.SetDefaultScript(before);
        // A window that is hidden or already destroyed counts as not visible, so a dialog still
        // showing after OK has turned the answers down.
        accepted = !IsWindowVisible(dialog);
        if (!accepted) {
            if (request.settings && !request.channels)
                refused = std::make_exception_ptr(std::runtime_error(
                    "the module analysed no channels: the settings name channels the recording lacks; "
                    "name them with --pressure and --volume"));
            click(IDCANCEL);
        }
    });
}

// The command is number 32 of the document class's message space.
void leaveGuidedWorkflow(ModuleHost& module, IUnknown* moduleDocument) {
    constexpr WORD kWorkflowModeCommand = 32;
    constexpr int kEnableWorkflow = 1069; // the dialog's check box
    const GUID* space = nullptr;
    const auto handler = QueryInterfacePtr<ICAFCommandHandler>(moduleDocument, IID_ICAFCommandHandler);
    if (!handler || FAILED(module.documentClass()->GetDocumentGuid(&space)) || space == nullptr)
        throw std::runtime_error("the module's document takes no commands");
    // Stays false when the command succeeds without opening a dialog, which the check at the end
    // treats as a failure.
    bool answered = false;
    user::Desktop::Current().Dialogs().Script([&answered](HWND dialog) {
        // Sets the state outright, where a click would toggle a box that is already clear.
        CheckDlgButton(dialog, kEnableWorkflow, BST_UNCHECKED);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        user::Desktop::Current().Pump();
        answered = true;
    });
    // High word: the number the framework gave the document's message space; low word: the
    // command. With number 5 the id is 0x00050020.
    const DWORD id =
        (static_cast<DWORD>(module.framework().MessageIds().NumberOf(*space)) << 16) | kWorkflowModeCommand;
    if (handler->OnCommand(id) != S_OK || !answered)
        throw std::runtime_error("the module's Workflow Mode command did not run");
}

void replayMacro(std::u16string_view macro, Automation& automation) {
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    boxes.SetDefaultScript([](const user::MessageBoxShown& box) {
        // A Yes/No/Cancel box gets No, an OK/Cancel box Cancel, and a box with OK alone falls
        // through to OK.
        for (const int button : {IDNO, IDCANCEL})
            if (user::HasButton(box.style, button))
                return button;
        return static_cast<int>(IDOK);
    });
    try {
        RunMacro(macro, automation, regressionTypeRefusal, MessageBoxesSaid());
    } catch (const std::runtime_error& error) {
        // Clears the default script instead of restoring an earlier one, so a default set before
        // the replay is gone afterwards.
        boxes.SetDefaultScript({});
        throw MacroRefused(error.what());
    }
    boxes.SetDefaultScript({});
}

} // namespace Vantrel
