#pragma once
// A number typed into an edit field whose value, once taken, reruns an analysis (a calibration that is
// applied): the value is taken once the typing is complete rather than at every keystroke, which would
// rerun the analysis for every digit on the way ("1" of "150"). Complete: the field loses the focus,
// Enter is pressed, or the typing pauses for kPauseMs. The owner calls Typed on each change of the
// field's text and TakeNow on those events; the pause is timed by the field's own timer.
//
// What is taken is read from the field when it is taken, so a field whose text was set meanwhile (the
// model's value shown again) takes that text.

#include <functional>
#include <utility>
#include <vector>

#include "platform/user/handles.h"

namespace OvoControls {

class TypingPause {
public:
    static constexpr unsigned kPauseMs = 1000;

    TypingPause() = default;
    TypingPause(const TypingPause&) = delete;
    TypingPause& operator=(const TypingPause&) = delete;
    // What is still pending is dropped, its timer killed.
    ~TypingPause();

    // The field's text changed: take (which reads the field and stores its value) runs once the typing
    // is complete. A field typed into again replaces what was pending for it.
    void Typed(HWND field, std::function<void()> take);
    // The field's text changed: while pause (the value reruns an analysis), as Typed; otherwise what is
    // pending is taken first and take runs now.
    void Changed(HWND field, bool pause, std::function<void()> take);
    // Runs what is pending now, in the order first typed (nothing when nothing is).
    void TakeNow();
    bool Pending() const { return !mPending.empty(); }

private:
    static void Elapsed(HWND field, UINT, UINT_PTR, DWORD);
    void StopTimers();

    std::vector<std::pair<HWND, std::function<void()>>> mPending;
};

} // namespace OvoControls
