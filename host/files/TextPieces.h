#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// A text in pieces written one after the other, so that a long one need not be joined first: strings
/// of its own, and stretches of memory that an owner it keeps holds (the parts of a long text written
/// side by side into one block, say). Copies share the pieces.
class TextPieces {
public:
    TextPieces() = default;
    TextPieces(std::initializer_list<std::string> pieces);

    /// A piece of its own.
    void add(std::string piece);
    /// A piece that lies in memory owner holds.
    void add(std::string_view piece, std::shared_ptr<const void> owner);
    /// The pieces of another text, after these.
    void add(const TextPieces& more);

    std::size_t size() const { return mPieces.size(); }
    bool empty() const { return mPieces.empty(); }
    std::vector<std::string_view>::const_iterator begin() const { return mPieces.begin(); }
    std::vector<std::string_view>::const_iterator end() const { return mPieces.end(); }

private:
    std::vector<std::string_view> mPieces;
    std::vector<std::shared_ptr<const void>> mOwners;
};

} // namespace Vantrel
