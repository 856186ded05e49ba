#pragma once

#include <memory>

// Installs a fake as the app-wide service for a test's lifetime, then goes
// back to the desktop's:
//
//   auto mail = std::make_shared<RecordingMailComposer>();
//   ScopedSharedService<MailComposer> installed(mail);
template <class Service> class ScopedSharedService {
public:
    explicit ScopedSharedService(std::shared_ptr<Service> fake) { Service::setShared(std::move(fake)); }
    ~ScopedSharedService() { Service::setShared(nullptr); }
    ScopedSharedService(const ScopedSharedService &) = delete;
    ScopedSharedService &operator=(const ScopedSharedService &) = delete;
};
