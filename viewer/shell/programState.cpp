#include "programState.h"

namespace lumera::shell {

Program& program()
{
    static Program state;
    return state;
}

}  // namespace lumera::shell
