// Change-notification records belong to the platform, which frees them here.
#include "ChangeNotifications.h"

namespace lumera::platform {

void releaseFileChange(FileChangeRecord* record)
{
    delete record;
}

}  // namespace lumera::platform
