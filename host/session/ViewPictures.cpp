/*
 * Opens the listed views of a module on a host document in turn, takes a picture of each window
 * and returns the pictures as PNG bytes under fixed file names. The table of view numbers is
 * paired by index with the file names in the header, and the first view that fails ends the run
 * with an exception instead of a partial result.
 */
#include "host/session/ViewPictures.h"

#include "host/framework/ViewServices.h"
#include "host/session/ModuleHost.h"
#include "platform/gdi/Png.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"

#include <iterator>
#include <optional>
#include <stdexcept>

namespace Vantrel {

namespace {

struct PictureOfView {
    WORD number;       // of the view's kind
    const char* shown; // as messages name it
};

// Entry i is saved as kPictureFiles[i], so both lists must change together; the assertion below
// compares their lengths, not their order.
constexpr PictureOfView kPictures[] = {
    {4, "loop view"},
    {5, "PRSW plot"},
    {7, "dP/dt max against EDV plot"},
    {9, "PVA against EDV plot"},
    {10, "PVA against ESP plot"},
    {2, "haemodynamics table"},
};

} // namespace

std::vector<ViewPicture> drawViewPictures(ModuleHost& module, IUnknown* hostDocument, PictureSize size) {
    std::vector<ViewPicture> pictures;
    static_assert(std::size(kPictures) == std::size(kPictureFiles));
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        const PictureOfView& picture = kPictures[i];
        const DWORD kind = module.viewKind(picture.number);
        const ComPtr<IDocViewClass> viewClass = module.viewClassOfKind(kind);
        if (!viewClass)
            throw std::runtime_error(std::string("the module registered no ") + picture.shown);
        // Lives for one pass of the loop, so a view is destroyed before the next one opens.
        std::optional<DocumentView> view;
        try {
            view.emplace(*viewClass.Get(), hostDocument, kind, SIZE{size.width, size.height});
        } catch (const std::runtime_error&) {
            throw std::runtime_error(std::string("the module's ") + picture.shown + " cannot be opened");
        }
        user::Desktop::Current().Pump();
        pictures.push_back({kPictureFiles[i], gdi::EncodePng(user::WindowPicture(view->Window()))});
    }
    return pictures;
}

} // namespace Vantrel
