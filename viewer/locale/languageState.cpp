/*
 * One language state, created on first use and shared by reference.
 */
#include "viewer/locale/languageState.h"

namespace lumera::locale {

LanguageState& languageState()
{
    static LanguageState state;
    return state;
}

}  // namespace lumera::locale
