#include "platform/platform.h"

Platform& platform() {
    static std::unique_ptr<Platform> services = makeRealPlatform();
    return *services;
}
