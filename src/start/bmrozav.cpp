#include "start/bmrozav.h"

#include "platform/platform.h"

bool Main()
{
    if (!platform().instanceLock->acquire(QStringLiteral("ROZAV")))
        return false;
    return false;
}
