/*
 * Stores bits in 32-bit words that grow on demand and hands out copies of those words through
 * IOvoBitset. The vector stays inside the object, and Clone gives the copy its own.
 */
#pragma once

#include "host/com/ComObject.h"
#include "platform/vantrel/IOvoBitset.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantrel {

/// A set of bit numbers as the host hands it to the module (IOvoBitset), fill 0.
class HostBitset : public ComObject<IOvoBitset> {
public:
    void set(std::uint32_t bit) {
        // Bit 37 lands in word 1 as bit 5, so an empty set grows to two words; the new words are
        // zero.
        if (mWords.size() <= bit / 32)
            mWords.resize(bit / 32 + 1, 0);
        mWords[bit / 32] |= 1u << (bit % 32);
    }

    LONG IsOwnRep() override { return 0; }
    HRESULT Destroy() override { return E_FAIL; }
    ULONG GetWordCount() override { return static_cast<ULONG>(mWords.size()); }
    HRESULT CopyWords(ULONG maxWords, DWORD* words, DWORD* fill) override {
        if (fill)
            *fill = 0;
        // A short buffer gets the first maxWords words and S_FALSE. A null buffer is accepted when
        // nothing is to be copied.
        const ULONG n = std::min<ULONG>(maxWords, GetWordCount());
        if (n > 0 && !words)
            return E_POINTER;
        std::copy_n(mWords.begin(), n, words);
        return n < GetWordCount() ? S_FALSE : S_OK;
    }
    HRESULT Clone(IOvoBitset** copy) override {
        if (!copy)
            return E_POINTER;
        auto* made = new HostBitset;
        made->mWords = mWords;
        *copy = made;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IOvoBitset ? static_cast<IOvoBitset*>(this) : nullptr;
    }

    std::vector<std::uint32_t> mWords;
};

} // namespace Vantrel
