/*
 * Keeps the process-wide DocumentPresenter in a ServiceSlot built with a factory for
 * DesktopDocumentPresenter. shared() reads the slot and setShared() replaces what it holds.
 */
#include "DocumentPresenter.h"

#include "DesktopDocumentPresenter.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<DocumentPresenter> &slot()
{
    static ServiceSlot<DocumentPresenter> s([] { return std::make_shared<DesktopDocumentPresenter>(); });
    return s;
}

} // namespace

DocumentPresenter::~DocumentPresenter() = default;

DocumentPresenter &DocumentPresenter::shared()
{
    return slot().get();
}

void DocumentPresenter::setShared(std::shared_ptr<DocumentPresenter> presenter)
{
    slot().set(std::move(presenter));
}
