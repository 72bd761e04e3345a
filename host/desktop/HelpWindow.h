#pragma once
// The host's help window. The host has no help file: the window names the
// topic a help button or link asked for, by its id and its title, and the
// help file the module named.

#include <string>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

// The title of a help topic of the module's help file; empty for a topic the host does not know.
std::u16string HelpTopicTitle(std::u16string_view topic);

class HelpWindow : public HostWindow {
public:
    // owner: the main window, which the help window stays in front of.
    explicit HelpWindow(HWND owner);

    // Shows the topic (in front, made again when it was closed).
    void Show(std::u16string topic, std::u16string file);
    const std::u16string& Topic() const { return mTopic; }
    const std::u16string& File() const { return mFile; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    HWND mOwner;
    std::u16string mTopic;
    std::u16string mFile;
    HWND mClose = nullptr;
};

} // namespace Vantrel
