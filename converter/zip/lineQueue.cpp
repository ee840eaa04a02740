/*
 * Cuts incoming text into lines that fit the caller's buffer and hands them out oldest first. Text
 * gathers in the current line, which moves to the ready queue when it is full or ended.
 */
#include "converter/zip/lineQueue.h"

#include <cstring>

namespace flatdoc::zip {

void LineQueue::append(std::string_view text)
{
    std::size_t limit = capacity_ - 1;
    while (!text.empty()) {
        std::size_t room = limit - current_.size();
        if (text.size() <= room) {
            current_.append(text);
            return;
        }
        // The first byte left over must not continue a character.
        std::size_t taken = room;
        while (taken > 0 && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80)
            --taken;
        // With the line empty, a cut at zero would make no progress and loop forever, so stray
        // continuation bytes are cut at the full width. A line that holds text is ended instead,
        // and the character starts the next one.
        if (taken == 0 && current_.empty())
            taken = room;
        current_.append(text.substr(0, taken));
        text.remove_prefix(taken);
        endLine();
    }
}

void LineQueue::endLine()
{
    ready_.push_back(std::move(current_));
    current_.clear();
}

void LineQueue::endLineIfAny()
{
    if (!current_.empty())
        endLine();
}

bool LineQueue::pop(char* line)
{
    if (ready_.empty())
        return false;
    const std::string& text = ready_.front();
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = 0;
    ready_.pop_front();
    return true;
}

void LineQueue::takeLinesOf(LineQueue& other)
{
    other.endLineIfAny();
    for (std::string& text : other.ready_)
        ready_.push_back(std::move(text));
    other.ready_.clear();
}

}  // namespace flatdoc::zip
