#include "programState.h"

#include "Pipeline.h"

namespace lumera::shell {

Program& program()
{
    static Program state;
    return state;
}

}  // namespace lumera::shell
