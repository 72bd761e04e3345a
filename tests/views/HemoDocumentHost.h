#pragma once
// The occlusion recording open in the host with the module's document (HemoTableFixture), behind a
// plain interface: the host's headers and the views' cannot meet in one file.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/unknown.h"

namespace Tarvik {
class TarvikDocument;
class TarvikHemodynamicsTableViewData;
} // namespace Tarvik

namespace TarvikTest {

class HemoDocumentHost {
public:
    HemoDocumentHost();
    ~HemoDocumentHost();

    // The document opened with the stored set-up, analysed on request; the recording in one record
    // or cut into three.
    Tarvik::TarvikDocument& Open(bool analyse, int records = 1);
    // The host's document holding it, as a view receives it.
    IUnknown* HostDocument();
    Tarvik::TarvikHemodynamicsTableViewData& Data();
    // The help topics the host document was asked to show, each "file|topic".
    std::vector<std::u16string> HelpShown();
    // The host's outputs take file for the open recording's, which none may replace.
    void GuardRecordingFile(const std::filesystem::path& file);

private:
    struct Fixture;
    std::unique_ptr<Fixture> mFixture;
};

} // namespace TarvikTest
