#include "controls/GdiplusStarter.h"

#include <memory>

#include "module/ModuleExit.h"

GdiplusStarter::GdiplusStarter() {
    Gdiplus::GdiplusStartup(&mToken, &mInput, nullptr);
}

GdiplusStarter::~GdiplusStarter() {
    Gdiplus::GdiplusShutdown(mToken);
}

void EnsureGdiplusStarted() {
    // The platform's sessions are made first, so that they end after the starter (statics end in
    // the reverse order of their making) when the process exits without the module's exit.
    Gdiplus::ActiveSessions();
    static std::unique_ptr<GdiplusStarter> starter;
    if (starter)
        return;
    starter = std::make_unique<GdiplusStarter>();
    Tarvik::AtModuleExit([] { starter.reset(); });
}
