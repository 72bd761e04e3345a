/*
 * Shows which help topic was asked for, in a small window that is created on first need and
 * afterwards hidden and shown again. Show stores the topic and file, makes the window and its
 * Close button if there is no handle, and invalidates it; Paint then draws from the stored
 * strings. Closing by the button or the caption only hides the window, so the same handle and
 * button serve the next request.
 */
#include "host/desktop/HelpWindow.h"

#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kHelpClass = u"VantrelHelp";
constexpr SIZE kSize{440, 210};

struct Topic {
    const char16_t* id;
    const char16_t* title;
};

constexpr Topic kTopics[] = {
    {u"pv_workflows", u"Workflows"},
    {u"pv_setup_tarvik_small", u"Set-up (small animals)"},
    {u"pv_setup_tarvik_large", u"Set-up (large animals)"},
    {u"pv_pressure_calibration_small", u"Pressure calibration (small animals)"},
    {u"pv_pressure_calibration_large", u"Pressure calibration (large animals)"},
    {u"pv_conductance_calibration_small", u"Conductance calibration (small animals)"},
    {u"pv_volume_calibration_large", u"Volume calibration (large animals)"},
    {u"pv_sampling_small", u"Sampling (small animals)"},
    {u"pv_sampling_large", u"Sampling (large animals)"},
    {u"pv_cuvette_calibration_small", u"Cuvette calibration (small animals)"},
    {u"pv_cuvette_calibration", u"Cuvette calibration"},
    {u"pv_saline_calibration_small", u"Saline calibration (small animals)"},
    {u"pv_saline_calibration_large", u"Saline calibration (large animals)"},
    {u"pv_saline_calibration", u"Saline calibration"},
    {u"pv_alpha_calibration_small", u"Alpha calibration (small animals)"},
    {u"pv_alpha_calibration_large", u"Alpha calibration (large animals)"},
    {u"pv_analyze_small", u"Analysis (small animals)"},
    {u"pv_analyze_large", u"Analysis (large animals)"},
    {u"pv_pressure_error", u"Pressure calibration errors"},
    {u"pv_volume_error", u"Volume calibration errors"},
    {u"PV_settings", u"Settings"},
    {u"pv_channel_calculations", u"Channel calculations"},
    {u"tarvik_view", u"Loop view"},
    {u"pv_prsw_plot", u"PRSW plot"},
    {u"pv_dp_dt_max_vs_edv_plot", u"dP/dt max against EDV plot"},
    {u"pv_pva_vs_edv_plot", u"PVA against EDV plot"},
    {u"pv_pva_vs_esp_plot", u"PVA against ESP plot"},
    {u"pv_hemodynamics_table", u"Hemodynamics table"},
    {u"pv_hemodynamics_options", u"Hemodynamics table options"},
};

// Leaves its font selected in dc; Paint puts the first one back at the end.
void Line(HDC dc, int y, HFONT font, const std::u16string& text) {
    SelectObject(dc, font);
    TextOutW(dc, 16, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

// The comparison is exact, case included; Paint replaces the empty result with a sentence of its
// own.
std::u16string HelpTopicTitle(std::u16string_view topic) {
    for (const Topic& t : kTopics)
        if (topic == t.id)
            return t.title;
    return {};
}

HelpWindow::HelpWindow(HWND owner) : mOwner(owner) {}

void HelpWindow::Show(std::u16string topic, std::u16string file) {
    // Stored before the window is made or shown, because Paint reads both.
    mTopic = std::move(topic);
    mFile = std::move(file);
    if (Handle() == nullptr) {
        RECT at{0, 0, kSize.cx, kSize.cy};
        RECT main{};
        GetWindowRect(mOwner, &main);
        // Placed inside the owner's top right corner. With the owner's right edge at 1000 and its
        // top at 50, the window spans 520 to 960 across and 130 to 340 down.
        at = RECT{main.right - kSize.cx - 40, main.top + 80, main.right - 40, main.top + 80 + kSize.cy};
        Create(kHelpClass, 0, u"Vantrel Help", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, at, mOwner,
               COLOR_WINDOW);
        // The size given to Create includes caption and frame, so the button is placed from the
        // client area: 96 is its width of 80 and a margin of 16, 36 its height of 24 and a margin
        // of 12.
        RECT client{};
        GetClientRect(Handle(), &client);
        mClose =
            CreateWindowExW(0, u"Button", u"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            client.right - 96, client.bottom - 36, 80, 24, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        SendMessageW(mClose, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), TRUE);
    }
    SetWindowTextW(Handle(), (u"Vantrel Help - " + mTopic).c_str());
    // A window already on screen would otherwise keep the previous topic's text. TRUE erases the
    // background as well, which matters because the text is drawn transparently and would land on
    // top of the old.
    InvalidateRect(Handle(), nullptr, TRUE);
    ShowWindow(Handle(), SW_SHOW);
    SetFocus(mClose);
}

void HelpWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    // Kept so that the device context gets its own font back before EndPaint.
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::u16string title = HelpTopicTitle(mTopic);
    Line(dc, 16, BoldUiFont(), title.empty() ? u"A topic this help does not know" : title);
    Line(dc, 44, UiFont(), u"Topic: " + mTopic);
    Line(dc, 64, UiFont(), u"Help file: " + mFile);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    Line(dc, 96, UiFont(), u"No help file is installed with this program: the window names");
    Line(dc, 114, UiFont(), u"the topic that the help button or link asked for.");
    SelectObject(dc, old);
    EndPaint(Handle(), &ps);
}

LRESULT HelpWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_COMMAND:
        // IDOK is the Close button's id; IDCANCEL is what dialog keyboard handling sends for Esc.
        if (LOWORD(static_cast<DWORD>(wParam)) == IDOK || LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL)
            ShowWindow(Handle(), SW_HIDE);
        return 0;
    // Handled here because the standard handling of WM_CLOSE destroys the window.
    case WM_CLOSE:
        ShowWindow(Handle(), SW_HIDE);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
