#include "windowThread.h"

#include <QCoreApplication>
#include <QThread>

namespace lumera::ui {

bool isWindowThread()
{
    auto* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

void postToWindowThread(std::function<void()> call)
{
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

void sendToWindowThread(const std::function<void()>& call)
{
    if (isWindowThread()) {
        call();
        return;
    }
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

}  // namespace lumera::ui
