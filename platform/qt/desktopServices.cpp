/*
 * Carries out the user-visible services through Qt and the host, and lets another implementation
 * take their place. Callers ask desktopServices() for the object to use: the installed one, or
 * else a static real one. The installed pointer is not owned, so it must be reset before its
 * object is destroyed.
 */
#include "platform/qt/desktopServices.h"

#include "platform/ProcessExit.h"
#include "platform/qt/Window.h"
#include "platform/qt/defaultHandler.h"
#include "platform/qt/windowMessages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>


namespace lumera::platform::qt {

namespace {
QMessageBox::StandardButtons buttonsOf(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    // Leaves for the shared return, so a value outside the enumeration also gets a single Ok
    // button.
    case MessageBoxButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// When the user closes the box without pressing a button, Qt reports its escape button: Cancel
// where there is one, No for a Yes/No box, Ok when it stands alone. Each question thus gets its
// negative answer.
int commandOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return kIdOk;
    }
}

// The desktop's own opener of documents and addresses.
constexpr char kDesktopHandler[] = "xdg-open";

class RealDesktop final : public DesktopServices {
public:
    int showMessageBox(const MessageBoxRequest& request) override
    {
        QWidget* parent = request.owner != nullptr ? request.owner->widget() : nullptr;
        QMessageBox box(QMessageBox::Information, QString::fromStdU16String(request.caption),
                        QString::fromStdU16String(request.text), buttonsOf(request.buttons),
                        parent);
        // Message texts come from translation files: shown as they stand, never as markup.
        box.setTextFormat(Qt::PlainText);
        return commandOf(box.exec());
    }

    void openWithDefaultHandler(const std::u16string& documentOrAddress,
                                std::function<void(bool opened)> reported) override
    {
        runDefaultHandler(hostHandler(kDesktopHandler), documentOrAddress, platform::systemClock(),
                          std::move(reported));
    }

    bool isTrayAvailable() override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void postQuit(int status) override
    {
        // Queued, so the exit waits until control is back in the event loop. A handler that calls
        // this finishes first, and a request made before the loop starts still counts, where a
        // direct exit() would do nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [status] { QCoreApplication::exit(status); },
            Qt::QueuedConnection);
    }

    // Background threads may still be busy: end without running static destructors.
    void endProcess(int status) override { platform::endProcessNow(status); }
};

DesktopServices* installedServices = nullptr;
}  // namespace

DesktopServices& desktopServices()
{
    static RealDesktop realDesktop;
    return installedServices != nullptr ? *installedServices : realDesktop;
}

void setDesktopServices(DesktopServices* services)
{
    installedServices = services;
}

}  // namespace lumera::platform::qt
