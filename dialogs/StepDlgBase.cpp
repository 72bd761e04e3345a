/*
 * Runs the shared life of a step dialog: fills and lays out the controls at start-up, passes typed
 * values to the step model, and discards an invalid open change at the end. StepDlgBase forwards
 * the window messages here; the derived dialog supplies control ids through Tables() and its own
 * steps through virtual hooks. StoreFromEdit may hold a value back in mTyping, and StoreTypedNow
 * flushes it before the apply check or the closing looks at the model. Start-up layout changes
 * must precede the recording of mPlaced, because later resizing starts from those rectangles.
 */
#include "dialogs/StepDlgBase.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/BalloonHelp.h"
#include "controls/CWtlBitmapButton.h"
#include "controls/GdiPlusBitmap.h"
#include "controls/GdiplusStarter.h"
#include "controls/ThemeOpen.h"
#include "controls/UxThemeDLL.h"
#include "controls/WindowText.h"
#include "core/NumberText.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "platform/gdi/gdi.h"
#include "workflow/ChannelQueries.h"

namespace Tarvik {

namespace {

constexpr WORD kSelectionBitmap = 126;
constexpr UINT kStartSamplingText = 266;
constexpr UINT kStopSamplingText = 267;
constexpr int kThemeBodyText = 4;

struct StepDialogRow {
    std::int32_t model;
    WORD dialogTemplate;
};

// Step-dialog ids 1 to 9.
constexpr StepDialogRow kStepDialogs[] = {
    {kSetupModel, 124},    {kPressureModel, 135}, {kConductanceModel, 136},
    {kSamplingModel, 137}, {kCuvetteModel, 138},  {kSalineModel, 140},
    {kAnalysisModel, 139}, {kAlphaModel, 141},    {kVolumeModel, 142},
};

// Rows stand in id order, not template order: id 6 reads row 5 (saline, 140) and id 7 reads row 6
// (analysis, 139). A row added at the end also needs the bound 9 raised.
const StepDialogRow* StepDialog(int id) {
    return id >= 1 && id <= 9 ? &kStepDialogs[id - 1] : nullptr;
}

// The result is in the dialog's client coordinates, the ones MoveWindow and SetWindowPos expect
// for a child. The count 2 converts both corners of the rectangle.
RECT ChildRect(HWND dialog, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The icon-title font with the control font's height.
LOGFONTW IconTitleFontAt(HWND control) {
    // Stays zeroed when the control reports no font; the height 0 then makes GDI choose its
    // default height.
    LOGFONTW controlFont{};
    if (HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)))
        GetObjectW(font, sizeof controlFont, &controlFont);
    LOGFONTW iconFont{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconFont, &iconFont, 0);
    HFONT temporary = CreateFontIndirectW(&iconFont);
    GetObjectW(temporary, sizeof iconFont, &iconFont);
    DeleteObject(temporary);
    iconFont.lfHeight = controlFont.lfHeight;
    return iconFont;
}

// The height of the text of a word-wrapped static at its width.
int MeasureTextHeight(HWND control, const std::u16string& text, int width) {
    HDC dc = GetDC(control);
    // A fresh DC holds the system font, so the control's own font is selected for the measurement.
    // A caller that changes the font must do so before measuring.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT bounds{0, 0, width, 0};
    RECT extent = bounds;
    // A negative height means the theme gave no measurement. No theme, a failed call and an
    // exception all end in the DrawTextW fallback.
    int height = -1;
    if (HTHEME theme = TryOpenTheme(control, u"TEXTSTYLE")) {
        // Exceptions stop here so that the theme handle is still closed and the DC released.
        try {
            if (SUCCEEDED(OvoLinkingUtils::UxThemeDLL::GetThemeTextExtent(
                    theme, dc, kThemeBodyText, 0, text.c_str(), DT_WORDBREAK | DT_CALCRECT, &bounds,
                    &extent)))
                height = extent.bottom - extent.top;
        } catch (...) {
        }
        CloseTheme(theme);
    }
    if (height < 0) {
        extent = bounds;
        DrawTextW(dc, text.c_str(), -1, &extent, DT_WORDBREAK | DT_CALCRECT);
        height = extent.bottom - extent.top;
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return height;
}

const Ovo::String& SamplingText(bool sampling) {
    static const Ovo::String start = LoadModuleString(kStartSamplingText);
    static const Ovo::String stop = LoadModuleString(kStopSamplingText);
    return sampling ? stop : start;
}

bool Listed(std::span<const int> ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::int32_t StepDialogModelId(int stepDialogId) {
    const StepDialogRow* row = StepDialog(stepDialogId);
    return row != nullptr ? row->model : 0;
}

WORD StepDialogTemplateId(int stepDialogId) {
    const StepDialogRow* row = StepDialog(stepDialogId);
    return row != nullptr ? row->dialogTemplate : 0;
}

StepDlgCore::StepDlgCore(TarvikDocument& document, std::int32_t modelId)
    : StepDlgModelHandler(document, document.GetModel(modelId)) {}

StepDlgCore::~StepDlgCore() {
    // This comes first so that the host no longer holds a pointer to this filter while its members
    // are torn down.
    if (IHostApplication* application = GetHostApplication())
        application->RemoveMessageFilter(this); // a window dropped without WM_DESTROY
    // The buttons go before the bitmaps, because AddBitmapButton gave them raw pointers to those
    // bitmaps.
    mSamplingButton.reset();
    mBitmapButtons.clear();
    mBitmaps.clear();
    if (mHeadingFont != nullptr)
        DeleteObject(mHeadingFont);
    if (mDescriptionFont != nullptr)
        DeleteObject(mDescriptionFont);
}

LRESULT StepDlgCore::InitStepDialog() {
    PrepareDialog();
    Model& model = StepModel();
    model.SetSuspended(true);
    // Passing the full id set shows every parameter through the same code that handles a later
    // change.
    OnModelChanged(model.GetParamIdSet());
    OnDocumentChanged();
    model.SetSuspended(false);
    // Fitting a description moves its siblings but leaves their Z order alone, so the walk still
    // visits the children in sequence.
    for (HWND child = GetWindow(Dialog(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        SetUpChild(child, GetDlgCtrlID(child));
    UpdateSamplingLabel();
    UpdateChannelUnitLabels();
    if (IHostApplication* application = GetHostApplication())
        application->AddMessageFilter(this);
    // Recorded only after descriptions and unit labels have been fitted. Taken earlier, the
    // rectangles would make the first resize put controls back where they stood before the
    // fitting.
    RECT client{};
    GetClientRect(Dialog(), &client);
    mInitialWidth = client.right - client.left;
    for (const StepDlgResize& entry : Tables().resize)
        if (HWND control = GetDlgItem(Dialog(), entry.id))
            mPlaced.push_back({entry.id, entry.flags, ChildRect(Dialog(), control)});
    return TRUE;
}

void StepDlgCore::SetUpChild(HWND child, int id) {
    const StepDlgTables tables = Tables();
    if (Listed(tables.descriptions, id)) {
        // The font is set before the fitting, since the height is measured with whatever font the
        // control has then.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MakeDescriptionFont(child)), TRUE);
        FitStaticTextHeight(id);
    }
    if (Listed(tables.selectionButtons, id))
        AddBitmapButton(id, kSelectionBitmap);
    if (Listed(tables.samplingButtons, id))
        CreateSamplingButton(id);
    SetUpControl(child, id);
}

void StepDlgCore::DestroyStepDialog() {
    // The edits still hold their text: what was typed last is kept.
    StoreTypedNow();
    Model& model = StepModel();
    // Checked after the typed text is stored, so an invalid last entry is rolled back together
    // with the rest of the open change.
    if (model.GetStepMessage().HasMessage())
        model.RollbackChange();
    if (IHostApplication* application = GetHostApplication())
        application->RemoveMessageFilter(this);
}

BOOL StepDlgCore::PreTranslateMessage(MSG* msg) {
    // A nonzero result means the message has already been processed, and the host must not
    // dispatch it again.
    return IsDialogMessageW(Dialog(), msg);
}

void StepDlgCore::ResizeStepDialog(int width) {
    // Growing the dialog during start-up already sends WM_SIZE; until the layout is recorded the
    // width is -1 and such messages are ignored.
    if (mInitialWidth < 0)
        return;
    const int dx = width - mInitialWidth;
    // Each pass starts from the recorded rectangle, so repeated resizing adds up no error. With a
    // start width of 300 and a new width of 340, a control at 10..110 becomes 50..150 with kMoveX
    // and 10..150 with kSizeX.
    for (const Placed& placed : mPlaced) {
        HWND control = GetDlgItem(Dialog(), placed.id);
        if (control == nullptr)
            continue;
        RECT rect = placed.rect;
        if (placed.flags & kMoveX)
            OffsetRect(&rect, dx, 0);
        // A dialog narrowed by more than the control's width leaves it at width 0 instead of a
        // negative one.
        if (placed.flags & kSizeX)
            rect.right = std::max(rect.left, rect.right + dx);
        SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HFONT StepDlgCore::MakeDescriptionFont(HWND control) {
    // The first control passed in fixes the height for the whole dialog; later calls return the
    // same font whatever their control. The dialog owns it until the destructor, so callers must
    // not delete it.
    if (mDescriptionFont == nullptr) {
        LOGFONTW font = IconTitleFontAt(control);
        font.lfItalic = 1;
        mDescriptionFont = CreateFontIndirectW(&font);
    }
    return mDescriptionFont;
}

HFONT StepDlgCore::MakeHeadingFont(HWND control) {
    if (mHeadingFont == nullptr) {
        LOGFONTW font = IconTitleFontAt(control);
        font.lfWeight = FW_BOLD;
        mHeadingFont = CreateFontIndirectW(&font);
    }
    return mHeadingFont;
}

void StepDlgCore::FitStaticTextHeight(int id) {
    HWND dialog = Dialog();
    HWND control = GetDlgItem(dialog, id);
    const std::u16string text = GetWindowTextString(control);
    if (control == nullptr || text.empty())
        return;
    const RECT rect = ChildRect(dialog, control);
    // A static 40 high whose text needs 52 gives 12: the static, the controls below it and the
    // dialog all take these 12 pixels.
    const int grow = MeasureTextHeight(control, text, rect.right - rect.left) - (rect.bottom - rect.top);
    if (grow < 1)
        return;
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top + grow, TRUE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == control)
            continue;
        const RECT other = ChildRect(dialog, child);
        // The tops are compared, so a control beside the static with the same top stays, while one
        // that starts even a pixel lower moves.
        if (other.top > rect.top)
            MoveWindow(child, other.left, other.top + grow, other.right - other.left,
                       other.bottom - other.top, TRUE);
    }
    RECT box{};
    GetWindowRect(dialog, &box);
    SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void StepDlgCore::AlignSeparator(int id, int to) {
    HWND separator = GetDlgItem(Dialog(), id);
    HWND reference = GetDlgItem(Dialog(), to);
    if (separator == nullptr || reference == nullptr)
        return;
    const RECT own = ChildRect(Dialog(), separator);
    const RECT along = ChildRect(Dialog(), reference);
    // A reference at 10..200 puts the separator at 9..201, that is left 9 and width 192.
    SetWindowPos(separator, nullptr, along.left - 1, own.top, along.right - along.left + 2,
                 own.bottom - own.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void StepDlgCore::AlignSelectionButton(int buttonId, int editId) {
    HWND button = GetDlgItem(Dialog(), buttonId);
    HWND edit = GetDlgItem(Dialog(), editId);
    if (button == nullptr || edit == nullptr)
        return;
    const RECT own = ChildRect(Dialog(), button);
    const RECT along = ChildRect(Dialog(), edit);
    // An edit at 20..34 gives the button top 19 and height 16, so it reaches one pixel past the
    // edit on both sides.
    SetWindowPos(button, nullptr, own.left, along.top - 1, own.right - own.left, along.bottom - along.top + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void StepDlgCore::AddBitmapButton(int id, WORD bitmapId) {
    HWND control = GetDlgItem(Dialog(), id);
    if (control == nullptr)
        return;
    // GDI+ has to be running before the bitmap is loaded below.
    EnsureGdiplusStarted();
    auto button = std::make_unique<WTLControls::CWtlBitmapButton>();
    if (!button->SubclassWindow(control))
        return;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(LoadGdiplusBitmapFromResource(bitmapId, ModuleInstance()));
    // A bitmap that fails to load is dropped, but the button stays subclassed and is kept.
    if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok) {
        button->CreateGreyedBitmap(bitmap.get());
        mBitmaps.push_back(std::move(bitmap));
    }
    // The button object must outlive its subclassing of the window. Holding it by pointer keeps
    // its address fixed when the vector grows.
    mBitmapButtons.push_back(std::move(button));
}

void StepDlgCore::UpdateSamplingLabel() {
    const bool sampling = Document().IsSampling();
    // The span outlives the temporary table it came from, so Tables() must point at arrays with a
    // longer life, such as static ones.
    const std::span<const int> labels = Tables().samplingLabels;
    // Walking the children reaches every label that shares an id, where GetDlgItem would return
    // only the first.
    for (HWND child = GetWindow(Dialog(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (Listed(labels, GetDlgCtrlID(child)))
            SetWindowTextW(child, SamplingText(sampling).c_str());
}

void StepDlgCore::UpdateChannelUnitLabels() {
    const StepDlgTables tables = Tables();
    if (tables.unitLabels.empty())
        return;
    // The recorded values are in the channel's recorded unit, whatever unit a calibration shows it in.
    const Ovo::Unit unit = tables.unitChannel == UnitLabelChannel::kPressure
                               ? GetPressureRecordedUnit(Document())
                               : GetVolumeRecordedUnit(Document());
    const std::wstring text = unit.Text();
    const std::u16string label(text.begin(), text.end());
    for (int id : tables.unitLabels) {
        // The text is set first because FitLabelWidth reads it back from the control.
        SetDlgItemTextW(Dialog(), id, label.c_str());
        FitLabelWidth(id);
    }
}

void StepDlgCore::FitLabelWidth(int id) {
    HWND dialog = Dialog();
    HWND control = GetDlgItem(dialog, id);
    const std::u16string text = GetWindowTextString(control);
    if (control == nullptr || text.empty())
        return;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const RECT rect = ChildRect(dialog, control);
    // One pixel is added to the text width: a label at 10..40 with a 44-pixel text grows by 44 + 1
    // - 30 = 15.
    const int grow = extent.cx + 1 - (rect.right - rect.left);
    if (grow < 1)
        return;
    // The row is collected before anything moves, so its test uses the old positions. It takes
    // controls that start at or after the label's right edge and overlap it vertically.
    std::vector<std::pair<HWND, RECT>> row;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT other = ChildRect(dialog, child);
        if (child != control && other.left >= rect.right && other.top < rect.bottom &&
            other.bottom > rect.top)
            row.emplace_back(child, other);
    }
    // Z order need not run from left to right, and the loop below must meet the leftmost edit
    // first.
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left + grow, rect.bottom - rect.top, TRUE);
    for (const auto& [child, other] : row) {
        WCHAR className[16] = {};
        GetClassNameW(child, className, 16);
        if (std::u16string_view(className) == u"Edit") {
            // The edit's left edge moves while its right edge stays: with a growth of 15, 65..125
            // becomes 80..125. Whatever lies beyond it can therefore stay in place.
            MoveWindow(child, other.left + grow, other.top,
                       std::max<LONG>(0, other.right - other.left - grow), other.bottom - other.top, TRUE);
            break;
        }
        MoveWindow(child, other.left + grow, other.top, other.right - other.left, other.bottom - other.top,
                   TRUE);
    }
}

void StepDlgCore::CreateSamplingButton(int placeholderId) {
    HWND placeholder = GetDlgItem(Dialog(), placeholderId);
    if (placeholder == nullptr)
        return;
    // The callback ignores its argument and reads the sampling state from the document again. It
    // captures this, so the button must not outlive the dialog that owns it.
    mSamplingButton = std::make_unique<OwlSamplingButton>(placeholder, Document().HostDocumentObject(),
                                                          [this](bool) { UpdateSamplingLabel(); });
}

double StepDlgCore::GetEditValue(int id) const {
    const std::u16string text = GetWindowTextString(GetDlgItem(Dialog(), id));
    return GetWindowTextAsDouble(std::wstring(text.begin(), text.end()));
}

void StepDlgCore::StoreFromEdit(int id, std::function<void()> store) {
    // The store function is moved into the lambda because it may run after StoreFromEdit has
    // returned.
    const auto storeNow = [this, store = std::move(store)] {
        // Only the outermost store clears the guard, so a nested one leaves it set. SyncModel runs
        // inside it, which lets the dialog tell notifications caused by its own edit from others.
        const bool outer = !mUpdating;
        mUpdating = true;
        store();
        SyncModel();
        if (outer)
            mUpdating = false;
    };
    HWND edit = GetDlgItem(Dialog(), id);
    mTyping.Changed(edit, edit != nullptr && CalibrationApplied(), storeNow);
}

void StepDlgCore::StoreTypedNow() {
    mTyping.TakeNow();
}

void StepDlgCore::OnApplyClicked(int checkBoxId, const std::function<void(bool)>& set) {
    // A value still held back by the typing pause must be in the model before it is validated.
    StoreTypedNow();
    HWND box = GetDlgItem(Dialog(), checkBoxId);
    const bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Model& model = StepModel();
    StepMessage message;
    if (checked) {
        // First check, before anything is set: a model that already has a message refuses, and set
        // is never called.
        message = model.GetStepMessage();
        if (message.HasMessage()) {
            SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
            ShowBalloonFormattedAtControl(box, message);
            return;
        }
    }
    set(checked);
    SyncModel();
    if (!checked)
        return;
    // Second check, with the apply flag in force: it also consults the status message, which can
    // refuse although the step itself validates. Set may thus be called twice for one click, first
    // with true and then with false.
    message = model.GetStepMessage();
    if (!message.HasMessage())
        message = model.GetStepStatusMessage();
    if (message.HasMessage()) {
        // The model and the box agree again: the apply flag goes back to false.
        set(false);
        SyncModel();
        // BM_SETCHECK sends no click notification, so this does not enter the handler again.
        SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        ShowBalloonFormattedAtControl(box, message);
    }
}

// Initialized at compile time, so it is already null when the constructors of static class objects
// in other files run.
StepDlgClassObjBase* gStepDlgClassObjects = nullptr;

// Each new object goes in front: after A and then B the list reads B, A. Nothing unlinks an
// object, so it must live as long as the list is used.
StepDlgClassObjBase::StepDlgClassObjBase() : mNext(gStepDlgClassObjects) {
    gStepDlgClassObjects = this;
}

} // namespace Tarvik
