/*
 * Hands the name and version to Qt's application-wide settings, with the same name serving as both
 * application name and desktop file name.
 */
#include "platform/qt/applicationIdentity.h"

#include <QGuiApplication>

namespace lumera::platform::qt {

void identifyApplication(const std::u16string& name, const std::u16string& version)
{
    QGuiApplication::setApplicationName(QString::fromStdU16String(name));
    QGuiApplication::setApplicationVersion(QString::fromStdU16String(version));
    QGuiApplication::setDesktopFileName(QString::fromStdU16String(name));
}

}  // namespace lumera::platform::qt
