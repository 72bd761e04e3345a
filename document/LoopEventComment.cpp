/*
 * Shows the loop event found from a given position on as a comment in the host.
 * ShowLoopEventComment opens a merged reader at that position, MakeCurrentEventComment takes one
 * event from it and wraps it in a comment, and the comment then travels to the document's target
 * inside a settings message. When no event is left, nothing is sent.
 */
#include "document/LoopEventComment.h"

#include "document/TarvikDocument.h"
#include "document/comments/EventDataCommentTP.h"
#include "document/comments/ShowComment2Msg.h"
#include "platform/vantrel/EventRecords.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {
namespace {

// The host's event reader reads the loop-marker series drawn on a channel with these flags.
constexpr DWORD kEventReaderFlags = 0xC0000000;

} // namespace

int MakeCurrentEventComment(MergedEventReader& reader, IUnknown* dataSource, std::int32_t channel,
                            IStrevComment** comment) {
    *comment = nullptr;
    std::vector<std::uint8_t> event;
    // ReadEventRecord below reads a whole EventRecord from these bytes, so a shorter event counts
    // as none.
    if (reader.Next(event) != S_OK || event.size() < sizeof(EventRecord))
        return 1;
    ComPtr<IEnumEventEx> source;
    std::int32_t index = 0;
    DWORD drawClassId = 0;
    // Must follow Next, since CurrentSource names the series that gave the last event. If it
    // fails, the class stays 0 and the comment is still made.
    if (SUCCEEDED(reader.CurrentSource(source.Put(), &index)) && source)
        source->GetDrawClassId(&drawClassId);
    const auto head = ReadEventRecord<EventRecord>(event.data());
    auto* made = new StrevClient::EventDataCommentTP(event.data(), channel, drawClassId, 0, head.tick,
                                                     reader.StartRecord(), dataSource);
    made->AddRef();
    *comment = made;
    return 0;
}

void TarvikDocument::ShowLoopEventComment(TickPosition position) {
    // INT32_MAX as the record means there is no position to show.
    if (position.record == INT32_MAX || !GetModelParam<ModelParam::ShowLoopMarkers>(FindModel()))
        return;
    IUnknown* data = GetHostDataSource();
    const auto channel = static_cast<std::int32_t>(GetPressureChannel());
    MergedEventReader reader(data, position.record, position.tick, channel, kEventReaderFlags);
    ComPtr<IStrevComment> comment;
    if (MakeCurrentEventComment(reader, data, channel, comment.Put()) != 0)
        return;
    const auto message = ComPtr<ISettingsMessage>::Adopt(static_cast<ISettingsMessage*>(
        StrevClient::ShowComment2Msg::Create(comment.Get(), kShowCommentFlags)));
    ZARMessageSender::Deliver(*this, message.Get(), Target());
}

} // namespace Tarvik
