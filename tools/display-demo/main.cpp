// display-demo: opens the demonstration dialog on the screen (X11 or Wayland)
// and, when it closes, prints what its controls reported.

#include <cstdio>
#include <string>

#include "platform/display/Display.h"
#include "platform/win32/utf.h"
#include "tools/display-demo/DemoDialog.h"

int main() {
    std::string error;
    // Comes before the dialog, which needs a screen to open on. The exit code is 2 without one and
    // 0 however the dialog is closed.
    if (!display::Start(&error)) {
        std::fprintf(stderr, "display-demo: no screen to show the dialog on: %s\n", error.c_str());
        return 2;
    }
    const std::vector<BYTE> bytes = demo::DemoTemplate();
    demo::DemoEvents events;
    // The dialog is modal: the call returns only once it has closed, so the template and the
    // events can be locals here, and the events are complete when printed.
    const INT_PTR result =
        DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                &demo::DemoProc, reinterpret_cast<LPARAM>(&events));
    std::printf("closed with %s\nclicks: %d\ntext: %s\nchecked: %s\nspecies: %s\nchannel: %s\n",
                result == IDOK ? "OK" : "Cancel", events.clicks, win32::Utf16ToUtf8(events.text).c_str(),
                events.checked ? "yes" : "no", win32::Utf16ToUtf8(events.animal).c_str(),
                win32::Utf16ToUtf8(events.channel).c_str());
    display::Stop();
    return 0;
}
