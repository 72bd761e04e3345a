#pragma once
// The module's help topics as the host names them. The host has no help file: a help button or link
// gets a note on the status line that names the topic and the page of the guide (docs/guide) that
// covers it.

#include <string>
#include <string_view>

namespace Vantrel {

// The title of a help topic of the module's help file ("Settings" for "PV_settings"); empty for a
// topic the host does not know.
std::u16string HelpTopicTitle(std::u16string_view topic);
// The guide's page for the topic ("docs/guide/desktop.md"); the guide's contents for a topic the host
// does not know.
std::u16string HelpTopicPage(std::u16string_view topic);
// The status line's note for the topic: "Help for Settings (PV_settings) is not installed with Vantrel:
// docs/guide/desktop.md covers it".
std::u16string HelpNote(std::u16string_view topic);

} // namespace Vantrel
