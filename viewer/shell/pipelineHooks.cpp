/*
 * Hands out one shared set of hooks, built with its do-nothing defaults on the first call.
 */
#include "pipelineHooks.h"

namespace lumera::shell {

PipelineHooks& pipelineHooks()
{
    static PipelineHooks hooks;
    return hooks;
}

}  // namespace lumera::shell
