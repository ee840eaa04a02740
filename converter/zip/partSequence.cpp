/*
 * Feeds lines to the caller by parsing the planned parts one after another, only as far as needed
 * to get the next line. Parts that cannot be opened or have no handler are passed over.
 */
#include "converter/zip/partSequence.h"

namespace flatdoc::zip {

std::unique_ptr<PartReader> PartSequence::openPlannedPart(const PlannedPart& part)
{
    return archive ? archive->openPart(part.name) : nullptr;
}

int PartSequence::readLine(char* line)
{
    for (;;) {
        if (lines.pop(line))
            return 0;
        if (parser_) {
            if (!parser_->step(*part_)) {
                // The parser was built on the handler, so it is released first.
                parser_.reset();
                handler_.reset();
                part_.reset();
            }
            continue;
        }
        if (next_ < plan.size()) {
            const PlannedPart& planned = plan[next_++];
            part_ = openPlannedPart(planned);
            if (!part_)
                continue;
            handler_ = handlerFor(planned);
            if (!handler_) {
                part_.reset();
                continue;
            }
            parser_ = std::make_unique<XmlPartParser>(*handler_, path_, planned.name);
            continue;
        }
        if (!finished_) {
            // Set before the hook so that it runs only once; the loop then hands out the lines it
            // added before returning -1.
            finished_ = true;
            afterLastPart();
            lines.endLineIfAny();
            continue;
        }
        return -1;
    }
}

}  // namespace flatdoc::zip
