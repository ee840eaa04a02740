#include "RecordingDesktop.h"

namespace lumera::ui {

int RecordingDesktop::showMessageBox(const MessageBoxRequest& request)
{
    messageBoxes.push_back(request);
    return messageBoxAnswer;
}

bool RecordingDesktop::openWithDefaultHandler(const std::u16string& documentOrAddress)
{
    openedWithDefaultHandler.push_back(documentOrAddress);
    return openSucceeds;
}

}  // namespace lumera::ui
