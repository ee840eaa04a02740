/*
 * Records each request and answers it from values the test has set, or runs a real program as the
 * handler when one is named. Both ways share one answer function, which records the result before
 * passing it on.
 */
#include "platform/qt/testing/RecordingDesktop.h"

#include "platform/qt/defaultHandler.h"
#include "platform/qt/windowThread.h"

namespace lumera::platform::qt {

int RecordingDesktop::showMessageBox(const MessageBoxRequest& request)
{
    messageBoxes.push_back(request);
    return messageBoxAnswer;
}

void RecordingDesktop::openWithDefaultHandler(const std::u16string& documentOrAddress,
                                              std::function<void(bool opened)> reported)
{
    openedWithDefaultHandler.push_back(documentOrAddress);
    // Holds a pointer to this object, which must therefore still exist when the answer arrives.
    auto answer = [this, reported = std::move(reported)](bool opened) {
        handlerAnswers.push_back(opened);
        if (reported) {
            reported(opened);
        }
    };
    if (!handlerProgram.empty()) {
        runDefaultHandler(hostHandler(handlerProgram), documentOrAddress, platform::systemClock(),
                          std::move(answer));
    } else {
        // openSucceeds is copied at the time of the request, so changing it afterwards does not
        // alter an answer already posted.
        postToWindowThread([answer = std::move(answer), opened = openSucceeds] { answer(opened); });
    }
}

}  // namespace lumera::platform::qt
