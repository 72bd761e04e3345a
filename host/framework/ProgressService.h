#pragma once

#include "host/com/ComObject.h"
#include "platform/vantrel/IProgressIndicator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// What one progress indicator was shown: its caption and text, each later text and percentage, and
/// whether it was closed (its last reference went).
struct ProgressLog {
    std::u16string caption;
    std::vector<std::u16string> texts;
    std::vector<LONG> percents;
    bool cancelled = false;
    bool closed = false;
};

/// Where the host shows progress (the desktop's status line): an indicator opened, its text and
/// percentage, closed.
class ProgressDisplay {
public:
    virtual void progressBegun(const std::u16string& caption, const std::u16string& text) = 0;
    virtual void progressText(const std::u16string& text) = 0;
    /// True once the user cancelled.
    virtual bool progressPercent(LONG percent) = 0;
    virtual void progressEnded() = 0;

protected:
    ~ProgressDisplay() = default;
};

/// The host's progress class: it opens indicators, which cancel when the display says the user
/// cancelled (or the test asks them to), and logs what each showed.
class ProgressService : public ComObject<IProgressFactory> {
public:
    /// From now on indicators show on display (none: they only log); it must outlive them.
    void setDisplay(ProgressDisplay* display) { mDisplay = display; }
    /// The next indicators cancel once they are shown at least percent (none: they never cancel).
    void cancelAt(std::optional<LONG> percent) { mCancelAt = percent; }
    /// Every indicator opened, in order.
    const std::vector<std::shared_ptr<ProgressLog>>& opened() const { return mOpened; }
    void forgetOpened() { mOpened.clear(); }

    HRESULT CreateIndicator(DWORD kind, BSTR caption, BSTR text, BSTR detail, DWORD flags,
                            IProgressIndicator** indicator) override;

private:
    void* find(REFIID iid) override;

    std::optional<LONG> mCancelAt;
    ProgressDisplay* mDisplay = nullptr;
    std::vector<std::shared_ptr<ProgressLog>> mOpened;
};

} // namespace Vantrel
