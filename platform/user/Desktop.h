#pragma once
// The one desktop of the process: windows and classes, the message queue, focus
// and capture, the test clock with its timers, registered messages, message
// boxes, the effects log and the device that window DCs come from. The platform
// functions (CreateWindowExW, SendMessageW, SetTimer ...) work on
// Desktop::Current(); tests start each case with Reset() and drive it with
// Pump() and Advance().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/ClassRegistry.h"
#include "platform/user/Clipboard.h"
#include "platform/user/EffectsLog.h"
#include "platform/user/InputState.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Screen.h"
#include "platform/user/ScriptedDialogs.h"
#include "platform/user/ScriptedFileDialogs.h"
#include "platform/user/ScriptedMenus.h"
#include "platform/user/ScriptedMessageBoxes.h"
#include "platform/user/TestClock.h"
#include "platform/user/TimerTable.h"
#include "platform/user/UserObjects.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/WindowTable.h"
#include "platform/user/monitor_api.h"
#include "platform/user/sysparams_api.h"

namespace user {

class Desktop {
public:
    static Desktop& Current();
    // Starts over: no windows, classes, timers or messages; clock at 0; window
    // surfaces blank. Windows are dropped without messages.
    static void Reset();

    ClassRegistry& Classes() { return mClasses; }
    WindowTable& Windows() { return mWindows; }
    MessageQueue& Queue() { return mQueue; }
    TestClock& Clock() { return mClock; }
    TimerTable& Timers() { return mTimers; }
    ScriptedMessageBoxes& MessageBoxes() { return mBoxes; }
    ScriptedFileDialogs& FileDialogs() { return mFileDialogs; }
    Clipboard& ClipboardState() { return mClipboard; }
    ScriptedDialogs& Dialogs() { return mDialogs; }
    EffectsLog& Effects() { return mEffects; }
    WindowSurfaces& Paint() { return mPaint; }
    InputState& Input() { return mInput; }
    ScriptedMenus& Menus() { return mMenus; }
    UserObjects& Objects() { return mObjects; }
    SystemSettings& Settings() { return mSettings; }

    // Monitors, the primary first; at least one.
    const std::vector<Monitor>& Monitors() const { return mMonitors; }
    void SetMonitors(std::vector<Monitor> monitors);

    // The display the desktop shows its windows on; null while headless.
    Screen* Display() const { return mScreen.get(); }
    // Shows the desktop on a display from now on: the clock becomes the
    // display's and idle loops wait for its input. Null detaches it.
    void Attach(std::unique_ptr<Screen> screen);
    // Waits for input or the next timer (displayed); false when headless, where
    // nothing can come.
    bool WaitForInput();

    // While headless, windows can be left to paint only when asked: the pump
    // and UpdateWindow then keep their update regions pending, and a picture of
    // a window (WindowPicture, SaveWindowPng) first paints what is pending in
    // its top-level window. What a window draws outside WM_PAINT on an area
    // still pending is painted over then, as a late WM_PAINT does on Windows.
    // With a display attached every window paints as usual.
    void SetPaintWhenAsked(bool on) { mPaintWhenAsked = on; }
    bool PaintWhenAsked() const { return mPaintWhenAsked; }
    // Whether painting waits to be asked now: asked for, and headless.
    bool PaintDeferred() const { return mPaintWhenAsked && !mScreen && !mPaintingPending; }
    // Paints what is pending in hwnd's top-level window and its descendants,
    // parents before children.
    void PaintPending(HWND hwnd);

    HWND focus = nullptr;
    HWND capture = nullptr;

    // Same name (case-insensitive) → same number, from 0xC000 up; 0 for an empty name.
    UINT RegisterMessage(const std::u16string& name);

    // Dispatches posted messages, paints and due timers until none is left;
    // returns how many were dispatched. Throws std::runtime_error when the
    // windows never let it become idle. Each message is offered to the
    // message filter first, and is translated and dispatched only when the
    // filter did not handle it.
    int Pump();
    // The application's message filter (its message loop's pre-translation:
    // the keyboard navigation of modeless dialogs); true: handled. Null: none.
    using MessageFilter = std::function<bool(MSG& msg)>;
    void SetMessageFilter(MessageFilter filter) { mFilter = std::move(filter); }
    // Offers a message a loop retrieved to the filter; true when it was handled there.
    bool Filter(MSG& msg) const { return mFilter && mFilter(msg); }
    // Moves the clock on by ms, stopping at each timer's due time to deliver it
    // and pump; ends with a pump at the final time.
    void Advance(std::uint32_t ms);

    // The next message by the queue's priority: posted messages first, then
    // WM_PAINT for a window with something to paint (parents before children),
    // then WM_TIMER of the earliest due timer. hwnd filters to that window and
    // its descendants; [first, last] to a range of message numbers (0, 0 = all).
    // A quit request comes after posted messages, unless quit is false.
    std::optional<MSG> Retrieve(HWND hwnd, UINT first, UINT last, bool remove, bool quit = true);

    // Keeps removed windows' objects alive while in scope, so a pointer held
    // across a window procedure call never dangles; the outermost scope frees them.
    class Hold {
    public:
        explicit Hold(Desktop& d) : mDesktop(d) { ++mDesktop.mHolds; }
        ~Hold() {
            if (--mDesktop.mHolds == 0)
                mDesktop.mWindows.Collect();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Desktop& mDesktop;
    };

    static constexpr int kPumpLimit = 10000;

private:
    Desktop();
    std::optional<MSG> Take(HWND hwnd, UINT first, UINT last, bool remove, bool quit);
    bool InFilter(HWND filter, HWND hwnd) const;
    std::optional<MSG> NextPaint(HWND filter) const;
    std::optional<MSG> NextTimer(HWND filter, bool remove);
    MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;

    ClassRegistry mClasses;
    WindowTable mWindows;
    MessageQueue mQueue;
    TestClock mClock;
    TimerTable mTimers;
    ScriptedMessageBoxes mBoxes;
    ScriptedFileDialogs mFileDialogs;
    Clipboard mClipboard;
    ScriptedDialogs mDialogs;
    EffectsLog mEffects;
    WindowSurfaces mPaint;
    InputState mInput;
    ScriptedMenus mMenus;
    UserObjects mObjects;
    SystemSettings mSettings;
    std::vector<Monitor> mMonitors;
    std::vector<std::u16string> mRegistered;
    int mHolds = 0;
    MessageFilter mFilter;
    std::unique_ptr<Screen> mScreen;
    std::uint64_t mPresentDue = 0; // when the display is shown again though input is still queued
    bool mPaintWhenAsked = false;
    bool mPaintingPending = false;
};

} // namespace user
