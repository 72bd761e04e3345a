#pragma once
// An enhanced metafile: the records a metafile context took, the reference
// device's capabilities it was made for and its frame. Once closed it does
// not change; copies share its records.

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceCaps.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaRecord.h"
#include "platform/gdi/handles.h"

namespace gdi {

class DeviceContext;

struct MetafileContents {
    DeviceCaps reference;           // the capabilities the drawing was made for
    RECT frame{0, 0, 0, 0};         // hundredths of a millimetre
    std::optional<RECT> givenFrame; // the frame the caller gave, if any
    std::vector<MetaRecord> records;
};

class MetafileObject : public GdiObject {
public:
    explicit MetafileObject(std::shared_ptr<const MetafileContents> contents)
        : GdiObject(OBJ_ENHMETAFILE), mContents(std::move(contents)) {}
    const MetafileContents& Contents() const { return *mContents; }
    const std::shared_ptr<const MetafileContents>& Shared() const { return mContents; }

private:
    std::shared_ptr<const MetafileContents> mContents;
};

// The side of a metafile context that takes the records.
class MetaRecorder {
public:
    explicit MetaRecorder(MetafileContents contents) : mContents(std::move(contents)) {}

    MetaRecord& Add(MetaOp op) { return mContents.records.emplace_back(MetaRecord{op}); }
    MetafileContents Take() { return std::move(mContents); }
    const MetafileContents& Contents() const { return mContents; }

private:
    MetafileContents mContents;
};

// The frame of a metafile in device pixels of its reference (rounded to whole pixels).
RECT FramePixels(const MetafileContents& contents);
// The picture behind a handle; throws std::invalid_argument for another handle.
const MetafileContents& MetafileContentsOf(HENHMETAFILE metafile);

// A record of a call on a metafile context, with its first values; null for any other context.
MetaRecord* Recorded(DeviceContext& dc, MetaOp op, std::initializer_list<std::int32_t> values = {});
// The brush a FillRect-like call used, into v4..v7 of its record.
class BrushObject;
void PutBrush(MetaRecord& record, const BrushObject& brush);

} // namespace gdi
