/*
 * Gathers pieces of debug text into whole lines for a Qt logging category, while warnings bypass
 * the gathering and go out at once. The unfinished line lives in one static output object behind a
 * mutex, so calls from several threads add their text one after another.
 */
#include "platform/qt/debugCategory.h"

#include "platform/DebugOutput.h"

#include <QString>

#include <mutex>
#include <string>

Q_LOGGING_CATEGORY(lumeraLog, "lumera", QtInfoMsg)

namespace lumera::platform::qt {

namespace {
// The device's debug output takes pieces of lines; the category takes whole lines.
class CategoryOutput final : public platform::DebugOutput {
public:
    void write(std::u16string_view text) override
    {
        // Pieces that arrive while debug lines are off are dropped, not kept for later.
        if (!lumeraLog().isDebugEnabled()) {
            return;
        }
        const std::scoped_lock lock(mutex_);
        for (char16_t c : text) {
            if (c == u'\n') {
                qCDebug(lumeraLog).noquote() << QString::fromStdU16String(pending_);
                pending_.clear();
            } else if (c != u'\r') {
                pending_ += c;
            }
        }
    }

    void writeWarning(std::u16string_view line) override
    {
        qCWarning(lumeraLog).noquote() << QString::fromStdU16String(std::u16string(line));
    }

private:
    std::mutex mutex_;
    std::u16string pending_;
};
}  // namespace

void routeDebugOutputToCategory()
{
    // Static because only its address is registered, and that must stay valid after this function
    // returns.
    static CategoryOutput output;
    platform::setDebugOutput(&output);
}

}  // namespace lumera::platform::qt
