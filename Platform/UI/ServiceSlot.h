#pragma once

#include <functional>
#include <memory>
#include <utility>

// Where the app finds one platform service: the one installed with set(), or
// else the desktop's own, made on first use. Tests install a recording fake
// and set(nullptr) to go back. Main thread only.
template <class Service> class ServiceSlot {
public:
    explicit ServiceSlot(std::function<std::shared_ptr<Service>()> makeDesktop) : m_makeDesktop(std::move(makeDesktop))
    {
    }

    Service &get()
    {
        if (m_installed)
            return *m_installed;
        if (!m_desktop)
            m_desktop = m_makeDesktop();
        return *m_desktop;
    }
    void set(std::shared_ptr<Service> service) { m_installed = std::move(service); }

private:
    std::function<std::shared_ptr<Service>()> m_makeDesktop;
    std::shared_ptr<Service> m_desktop;
    std::shared_ptr<Service> m_installed;
};
