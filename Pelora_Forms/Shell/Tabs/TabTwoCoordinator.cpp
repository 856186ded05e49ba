/*
 * Builds and tracks the build-forms tab's screens. start makes the template list the root.
 * newTemplate presents the name dialog, templateNamed swaps that dialog for the new template's
 * rows screen, and addRow and editRow push the row builder. Each screen's ViewCoordinator is added
 * to the tab's child coordinators, and close takes one down and removes it, popping the builder
 * and dismissing anything else. holds keeps templateNamed from acting on a dialog the tab no
 * longer has.
 */
#include "TabTwoCoordinator.h"

#include "FormBuilderViewController.h"
#include "FormTemplateController.h"
#include "PeloraTemplateVistrel.h"
#include "TemplateNameViewController.h"
#include "ViewCoordinator.h"

#include <algorithm>

void TabTwoCoordinator::start()
{
    showTemplateList();
}

void TabTwoCoordinator::showTemplateList()
{
    auto child = ViewCoordinator<PeloraTemplateVistrel>::make(coordinator()->navigationController(),
                                                              shared_from_this(), PresentationStyle::CurrentContext);
    // The list gets the tab as its delegate, so its openTemplate and newTemplate reports land
    // here.
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

bool TabTwoCoordinator::holds(const std::shared_ptr<CoordinatorClient> &child) const
{
    const auto &children = coordinator()->childCoordinators();
    // True only for a non-null child found in the list; the match is by shared_ptr identity, not
    // by screen contents.
    return child && std::find(children.begin(), children.end(), child) != children.end();
}

void TabTwoCoordinator::openTemplate(const std::shared_ptr<CoordinatorClient> &,
                                     const std::optional<QString> &templateName)
{
    // The sender is not needed: a rows screen is pushed on top of the list, whichever screen
    // asked.
    showTemplateRows(templateName);
}

void TabTwoCoordinator::showTemplateRows(const std::optional<QString> &templateName)
{
    auto child = ViewCoordinator<FormTemplateController>::make(coordinator()->navigationController(),
                                                               shared_from_this(), PresentationStyle::CurrentContext);
    child->push();
    // The push shows the screen on the next turn: it has its input before it loads.
    child->viewController()->setTemplateName(templateName);
    coordinator()->addChildCoordinator(child);
}

void TabTwoCoordinator::newTemplate(const std::shared_ptr<CoordinatorClient> &)
{
    auto child = ViewCoordinator<TemplateNameViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    // The coordinator is made with CurrentContext, but the screen's own modal style is switched to
    // OverCurrentContext before present, so the dialog shows over the list.
    child->viewController()->setModalPresentationStyle(PresentationStyle::OverCurrentContext);
    child->present();
    coordinator()->addChildCoordinator(child);
}

void TabTwoCoordinator::templateNamed(const std::shared_ptr<CoordinatorClient> &child, const QString &templateName)
{
    // A dialog already let go, for example on a second "Next", stops here, so no second rows
    // screen is pushed.
    if (!holds(child))
        return;
    // The dialog goes first and the rows screen is pushed after it, so the push happens on the
    // list's stack.
    close(child);
    showTemplateRows(templateName);
}

void TabTwoCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // A null child returns before the cast or the removal.
    if (!child)
        return;
    // The builder is pushed; the name dialog is presented.
    if (std::dynamic_pointer_cast<ViewCoordinator<FormBuilderViewController>>(child))
        child->pop();
    else
        child->dismiss();
    // Removed after it is popped or dismissed.
    coordinator()->removeChildCoordinator(child);
}

void TabTwoCoordinator::addRow(const std::shared_ptr<CoordinatorClient> &, const std::optional<QString> &templateName,
                               bool isVideoAlreadyPresent)
{
    // No template id is passed, so showBuilder never calls setTemplateId and the builder starts a
    // new row.
    showBuilder(templateName, std::nullopt, isVideoAlreadyPresent);
}

void TabTwoCoordinator::editRow(const std::shared_ptr<CoordinatorClient> &, const std::optional<QString> &templateName,
                                const std::optional<QString> &templateId, bool isVideoAlreadyPresent)
{
    // An id with no value behaves like addRow.
    showBuilder(templateName, templateId, isVideoAlreadyPresent);
}

void TabTwoCoordinator::showBuilder(const std::optional<QString> &templateName,
                                    const std::optional<QString> &templateId, bool isVideoAlreadyPresent)
{
    auto child = ViewCoordinator<FormBuilderViewController>::make(coordinator()->navigationController(),
                                                                  shared_from_this(), PresentationStyle::FullScreen);
    child->push();
    FormBuilderViewController *screen = child->viewController();
    screen->setTemplateName(templateName);
    screen->setIsVideoAlreadyPresent(isVideoAlreadyPresent);
    // setTemplateId is only called with a value; without one the builder keeps what it had.
    if (templateId)
        screen->setTemplateId(templateId);
    coordinator()->addChildCoordinator(child);
}
