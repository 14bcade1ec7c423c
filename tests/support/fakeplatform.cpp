/*
 * Swaps each platform service for a fake when built and puts the originals back when destroyed.
 * install moves the current service into saved, places a new fake in its slot and returns a raw
 * pointer to it. That pointer stays valid only while the FakePlatform lives, because the platform
 * owns the fake.
 */
#include "fakeplatform.h"

namespace {
template <typename Fake, typename Interface>
Fake* install(std::unique_ptr<Interface>& slot, std::unique_ptr<Interface>& saved) {
    // Saving first keeps the original service alive; assigning the fake straight into the slot
    // would destroy it.
    saved = std::move(slot);
    auto fake = std::make_unique<Fake>();
    Fake* raw = fake.get();
    slot = std::move(fake);
    return raw;
}
} // namespace

FakePlatform::FakePlatform() {
    Platform& p = platform();
    settings = install<FakeSettingsStore>(p.settings, saved.settings);
    instanceLock = install<FakeInstanceLock>(p.instanceLock, saved.instanceLock);
    processes = install<FakeProcessRunner>(p.processes, saved.processes);
    session = install<FakeSessionInfo>(p.session, saved.session);
    desktop = install<FakeDesktop>(p.desktop, saved.desktop);
    printers = install<FakePrinters>(p.printers, saved.printers);
    serialPorts = install<FakeSerialPorts>(p.serialPorts, saved.serialPorts);
}

FakePlatform::~FakePlatform() {
    Platform& p = platform();
    // Moving the saved services back destroys the fakes, so any pointer taken from this object
    // dangles afterwards.
    p.settings = std::move(saved.settings);
    p.instanceLock = std::move(saved.instanceLock);
    p.processes = std::move(saved.processes);
    p.session = std::move(saved.session);
    p.desktop = std::move(saved.desktop);
    p.printers = std::move(saved.printers);
    p.serialPorts = std::move(saved.serialPorts);
}
