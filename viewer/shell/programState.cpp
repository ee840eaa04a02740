/*
 * Keeps one pointer to the current Program without owning it, so setProgram must come before
 * program() and the object must live until it is replaced.
 */
#include "viewer/shell/programState.h"

#include <cassert>

namespace lumera::shell {

namespace {
Program*& currentProgram()
{
    static Program* current = nullptr;
    return current;
}
}  // namespace

Program& program()
{
    assert(currentProgram() != nullptr);
    return *currentProgram();
}

void setProgram(Program* current)
{
    currentProgram() = current;
}

}  // namespace lumera::shell
