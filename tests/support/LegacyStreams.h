#pragma once
// Settings streams in the layouts of earlier versions of the module, built field by field.

#include "core/StorageBinOStreamLite.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace TarvikTest {

// A legacy stream: the storage header, then raw little-endian fields.
class StreamBuilder {
public:
    StreamBuilder() { U32(kStorageStreamHeader); }
    StreamBuilder& U32(std::uint32_t v) { return Raw(&v, 4); }
    StreamBuilder& Flag(bool v) { return U32(v ? 1 : 0); }
    StreamBuilder& F64(double v) { return Raw(&v, 8); }
    StreamBuilder& Words(int count, std::uint32_t v) {
        for (int i = 0; i < count; ++i)
            U32(v);
        return *this;
    }
    // A string record in the UTF-16 form: marker, count with the terminator, its complement, units.
    StreamBuilder& Text(std::u16string_view text) {
        const auto n = static_cast<std::uint32_t>(text.size() + 1);
        U32(0x80000001u).U32(n).U32(0u - n);
        for (char16_t c : text)
            Raw(&c, 2);
        const char16_t end = 0;
        return Raw(&end, 2);
    }
    const std::vector<BYTE>& Get() const { return mBytes; }

private:
    StreamBuilder& Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const BYTE*>(data);
        mBytes.insert(mBytes.end(), p, p + size);
        return *this;
    }
    std::vector<BYTE> mBytes;
};

// Stream 0 of version v up to the haemodynamics columns: pressure channel 0, volume channel 1, peak
// height 20 and 0, an analysis of region `region`, markers on, online as given.
inline StreamBuilder MainHead(std::uint32_t v, bool online = false, std::uint32_t region = 1) {
    StreamBuilder s;
    s.U32(v).U32(0).U32(1).F64(20).F64(0.5).Flag(true);
    s.U32(0).U32(100).U32(0).U32(900); // start (record, tick), end (record, tick)
    s.Flag(true).Flag(online).U32(region);
    return s;
}

// A stream 0 of version 14 holding every field: relations, columns, cuvette volumes, saline, ECG
// source, cuvette records.
inline StreamBuilder MainOfVersion14() {
    StreamBuilder main = MainHead(14);
    main.Flag(true).Flag(true).U32(0).U32(2).Words(23, 1).Words(4, 1).U32(3).Words(4, 1);
    main.U32(1).U32(2).Text(u"10").Text(u"20").U32(0).Text(u"").Words(4, 0).U32(123456);
    main.U32(1).U32(0).Flag(true).F64(3).Flag(true).Flag(false).Text(u"ECG").U32(8);
    main.U32(2).U32(1).Flag(true).F64(2).F64(1).U32(1).Flag(false).F64(4).F64(5).U32(0);
    return main;
}

// A stream 1 of version 7: loop marks, a cuvette table of two rows, the stretch.
inline StreamBuilder ExtraOfVersion7() {
    StreamBuilder extra;
    extra.U32(7).U32(0).U32(2).U32(static_cast<std::uint32_t>(-2)).U32(1).U32(0);
    extra.U32(1).U32(2).U32(3).Text(u"a").Text(u"5").Text(u"0.25").Text(u"b").Text(u"6").Text(u"0.5");
    extra.F64(2).F64(1).Words(4, 0).Words(4, 0).U32(0).U32(0).U32(1).U32(900).U32(123456);
    return extra;
}

// Stream 0 of any old version v (1 to 16): each field its version has, in the order they were
// written, with values an analysis of channels 0 and 1 may have kept.
inline StreamBuilder MainOfVersion(std::uint32_t v) {
    constexpr std::uint32_t kCheckWord = 123456;
    StreamBuilder main = MainHead(v);
    if (v >= 2)
        main.Flag(true).Flag(v % 2 == 0).U32(v % 2).U32(1);
    main.Words(23, 1);
    if (v >= 3)
        main.Words(4, 1).U32(static_cast<std::uint32_t>(-1));
    if (v >= 7)
        main.Words(4, 1);
    if (v >= 4) {
        main.U32(1).U32(2).Text(u"10").Text(u"20").U32(0).Text(u"").Words(v >= 5 ? 4 : 3, 0).U32(kCheckWord);
    }
    if (v >= 6)
        main.U32(0).U32(0);
    if (v >= 8)
        main.Flag(false).F64(5e-6);
    if (v >= 9)
        main.Flag(true).Flag(false);
    if (v >= 10)
        main.Text(v >= 11 ? u"ECG" : u"");
    if (v >= 12)
        main.U32(8);
    if (v >= 14)
        main.U32(1).U32(1).Flag(false).F64(2).F64(1);
    return main.U32(0);
}

// Stream 1 of any old version v (1 to 9): two loops marked, a cuvette table of two wells, the stretch;
// from version 8 on the volume channel's unit record goes where the caller puts it, then the check
// word (unitRecordAndEnd: false leaves both out).
inline StreamBuilder ExtraOfVersion(std::uint32_t v, bool unitRecordAndEnd = true) {
    constexpr std::uint32_t kCheckWord = 123456;
    StreamBuilder extra;
    extra.U32(v).U32(0).U32(3).U32(static_cast<std::uint32_t>(-3)).U32(1).U32(0).U32(1);
    if (v == 1)
        return extra;
    extra.U32(1).U32(2);
    if (v >= 3)
        extra.U32(3).Text(u"a").Text(u"5").Text(u"0.25").Text(u"b").Text(u"6").Text(u"0.5");
    else
        extra.Text(u"5").Text(u"0.25").Text(u"x").Text(u"6").Text(u"0.5").Text(u"y");
    extra.F64(2).F64(1);
    if (v >= 4)
        extra.Words(4, 0);
    if (v >= 5)
        extra.Words(4, 0);
    if (v >= 7)
        extra.U32(0).U32(100).U32(0).U32(900);
    if (v >= 8 && !unitRecordAndEnd)
        return extra;
    return extra.U32(kCheckWord);
}

} // namespace TarvikTest
