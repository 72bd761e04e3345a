#pragma once
// The running application as the window framework sees it: its language id,
// whose low 10 bits are the primary language, and the pre-processing of the
// messages its loop retrieves.

#include "platform/user/records.h"
#include "platform/win32/types.h"

namespace OWL {

class TApplication {
public:
    // The process's application object.
    static TApplication& Current();

    LANGID GetLangId() const { return mLangId; }
    // Offers a message to the framework windows from its window up through the parents; true when
    // one's PreProcessMsg handled it (the loop then neither translates nor dispatches it).
    static bool ProcessAppMsg(MSG& msg);
    void SetLangId(LANGID id) { mLangId = id; }

private:
    LANGID mLangId = 0x0409; // English (United States)
};

} // namespace OWL
