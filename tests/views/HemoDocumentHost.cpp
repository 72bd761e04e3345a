/*
 * Drives a gtest fixture as an ordinary object for the view tests, with the public methods
 * forwarding to the owned Fixture; Open must come before Data, whose pointer is null until the
 * document is opened.
 */
#include "tests/views/HemoDocumentHost.h"

#include "host/framework/HostApplication.h"
#include "tests/views/HemoTableFixture.h"

namespace TarvikTest {

struct HemoDocumentHost::Fixture : HemoTableFixture {
    // No gtest runner drives this object, so the constructor and destructor call SetUp and
    // TearDown themselves; TearDown runs while the base's members are still alive.
    Fixture() { SetUp(); }
    ~Fixture() override { TearDown(); }
    void TestBody() override {}

    Tarvik::TarvikDocument& Open(bool analyse, int records) {
        // Cutting has to precede OpenDocument, which opens whatever recording holds; a count other
        // than 3 leaves one record.
        if (records == 3)
            InThreeRecords();
        Tarvik::TarvikDocument& document = OpenDocument();
        if (analyse)
            Analyse();
        return document;
    }
    IUnknown* Host() { return static_cast<IHostDocument*>(recordingDocument.Get()); }
    Tarvik::TarvikHemodynamicsTableViewData& Data() { return *data; }
    std::vector<std::u16string> HelpShown() { return recordingDocument->helpShown(); }
    Vantrel::OutputFiles& Outputs() { return host->Application().Outputs(); }
};

HemoDocumentHost::HemoDocumentHost() : mFixture(std::make_unique<Fixture>()) {}
// Defaulted here, where Fixture is complete, because unique_ptr needs the full type to delete it.
HemoDocumentHost::~HemoDocumentHost() = default;

Tarvik::TarvikDocument& HemoDocumentHost::Open(bool analyse, int records) {
    return mFixture->Open(analyse, records);
}

IUnknown* HemoDocumentHost::HostDocument() {
    return mFixture->Host();
}

Tarvik::TarvikHemodynamicsTableViewData& HemoDocumentHost::Data() {
    return mFixture->Data();
}

} // namespace TarvikTest

namespace TarvikTest {

std::vector<std::u16string> HemoDocumentHost::HelpShown() {
    return mFixture->HelpShown();
}

} // namespace TarvikTest

namespace TarvikTest {

void HemoDocumentHost::GuardRecordingFile(const std::filesystem::path& file) {
    mFixture->Outputs().SetGuarded([file] {
        return std::vector<Vantrel::GuardedFile>{
            {file, Vantrel::OutputKind::Recording, "the open recording"}};
    });
}

} // namespace TarvikTest
