/*
 * Gathers a long text as views, with the owners that keep their memory alive stored beside them.
 */
#include "host/files/TextPieces.h"

namespace Vantrel {

TextPieces::TextPieces(std::initializer_list<std::string> pieces) {
    for (const std::string& piece : pieces)
        add(piece);
}

void TextPieces::add(std::string piece) {
    // A string of its own stays where it is however the pieces move.
    auto own = std::make_shared<const std::string>(std::move(piece));
    mPieces.push_back(*own);
    mOwners.push_back(std::move(own));
}

void TextPieces::add(std::string_view piece, std::shared_ptr<const void> owner) {
    mPieces.push_back(piece);
    // A run of pieces from one block stores its owner once, so the two vectors need not have the
    // same length.
    if (mOwners.empty() || mOwners.back() != owner)
        mOwners.push_back(std::move(owner));
}

void TextPieces::add(const TextPieces& more) {
    mPieces.insert(mPieces.end(), more.mPieces.begin(), more.mPieces.end());
    mOwners.insert(mOwners.end(), more.mOwners.begin(), more.mOwners.end());
}

} // namespace Vantrel
