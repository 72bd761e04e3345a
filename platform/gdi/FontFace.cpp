/*
 * Loads a font file into memory, checks it against a pinned size and hash, and opens it with
 * FreeType from those same bytes. Each failure on the way throws, so a constructed face has its
 * metrics filled in. Metrics and advances are in font units, independent of any text size. The
 * FT_Library passed in has to outlive the face.
 */
#include "platform/gdi/FontFace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

namespace gdi {
namespace {

// The file in one read into room of its size, not zeroed first; a file that changes meanwhile reads
// what it holds.
FontFace::Bytes ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("pinned font missing: " + path + " (install fonts-wine)");
    }
    FontFace::Bytes bytes;
    // The spare byte lets a file of the reported size end with a read of 0 without growing the
    // buffer. It also keeps the room passed to read above 0, since a read of no bytes would look
    // like the end.
    std::size_t room = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1;
    bytes.data = std::make_unique_for_overwrite<char[]>(room);
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data.get() + bytes.size, room - bytes.size);
        if (got < 0 && errno == EINTR)
            continue;
        // A read error ends the loop like the end of the file does; CheckPin then compares
        // whatever was read.
        if (got <= 0)
            break;
        bytes.size += static_cast<std::size_t>(got);
        if (bytes.size == room) { // it grew: read on into twice the room
            auto larger = std::make_unique_for_overwrite<char[]>(room * 2);
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
            room *= 2;
        }
    }
    ::close(fd);
    return bytes;
}

// FNV-1a over the file's 8-byte little-endian words, then its last bytes one by one: a byte at a time
// the hash's chain of multiplications took longer than reading the file.
std::uint64_t WordHash(const FontFace::Bytes& bytes) {
    // Taking words instead of bytes gives other values than the usual bytewise FNV-1a, so a pin
    // has to be computed this way.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t h = 0xcbf29ce484222325ull;
    const std::size_t words = bytes.size / 8;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word = 0;
        // Building the word by shifts gives the same hash on any byte order. The cast to unsigned
        // char stops a negative char from setting the upper bits.
        for (std::size_t k = 0; k < 8; ++k)
            word |= std::uint64_t{static_cast<unsigned char>(bytes.data[i * 8 + k])} << (8 * k);
        h = (h ^ word) * kPrime;
    }
    // A file of 20 bytes has two words, and its last 4 bytes are taken here.
    for (std::size_t i = words * 8; i < bytes.size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes.data[i])) * kPrime;
    return h;
}

void CheckPin(const std::string& path, const FontFace::Bytes& bytes, std::uintmax_t size,
              std::uint64_t pinned) {
    // Hashed even when the size already differs, because the message reports both.
    const std::uint64_t hash = WordHash(bytes);
    if (bytes.size == size && hash == pinned)
        return;
    std::ostringstream msg;
    msg << "pinned font differs: " << path << " has " << bytes.size << " bytes, hash 0x" << std::hex << hash
        << "; expected " << std::dec << size << " bytes, 0x" << std::hex << pinned
        << ". Text metrics would change: update the pin only on purpose.";
    throw std::runtime_error(msg.str());
}

} // namespace

FontFace::FontFace(FT_Library library, const std::string& path, std::uintmax_t size, std::uint64_t hash,
                   bool slanted, bool thickened)
    : mBytes(ReadAll(path)), mSlanted(slanted), mThickened(thickened) {
    // Runs before FreeType parses anything; mBytes was filled in the initializer list.
    CheckPin(path, mBytes, size, hash);
    // FreeType reads the face from the bytes checked, which it needs for as long as the face lives.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(mBytes.data.get()),
                           static_cast<FT_Long>(mBytes.size), 0, &mFace) != 0)
        throw std::runtime_error("FreeType cannot open " + path);
    // These pointers belong to the face and are null for a missing table, so the values needed are
    // copied out below.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_POST));
    if (!os2 || !hhea || !post) {
        // The destructor does not run when a constructor throws, so the face is released by hand.
        FT_Done_Face(mFace);
        throw std::runtime_error("font lacks OS/2, hhea or post table: " + path);
    }
    mMetrics.unitsPerEm = mFace->units_per_EM;
    mMetrics.winAscent = os2->usWinAscent;
    mMetrics.winDescent = os2->usWinDescent;
    mMetrics.hheaAscender = hhea->Ascender;
    mMetrics.hheaDescender = hhea->Descender;
    mMetrics.hheaLineGap = hhea->Line_Gap;
    mMetrics.avgCharWidth = os2->xAvgCharWidth;
    mMetrics.maxAdvance = hhea->advance_Width_Max;
    mMetrics.underlinePosition = post->underlinePosition;
    mMetrics.underlineThickness = post->underlineThickness;
    mMetrics.strikeoutPosition = os2->yStrikeoutPosition;
    mMetrics.strikeoutSize = os2->yStrikeoutSize;
}

FontFace::~FontFace() {
    // Members are destroyed after this body, so mBytes is still there while FreeType closes the
    // face. FontEngine resets its faces before the library goes.
    FT_Done_Face(mFace);
}

unsigned FontFace::GlyphIndex(char32_t c) const {
    // FreeType returns 0, the missing glyph, for a character the font does not map.
    return FT_Get_Char_Index(mFace, c);
}

int FontFace::AdvanceUnits(unsigned glyph) const {
    FT_Fixed advance = 0;
    // With FT_LOAD_NO_SCALE the advance comes as whole font units rather than 16.16 fixed point,
    // so it needs no shift. A failed lookup counts as width 0.
    if (FT_Get_Advance(mFace, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return static_cast<int>(advance);
}

} // namespace gdi
