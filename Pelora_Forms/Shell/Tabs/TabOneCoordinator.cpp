/*
 * Runs the forms tab with the dashboard as its root. The form list, form screen and sign screen
 * are pushed; the template picker and the PDF viewer are presented. Each is a ViewCoordinator
 * child on the tab's navigation controller with this object as delegate, added to the children
 * after it is shown. All form openings go through showForm: a form id opens that stored form;
 * otherwise the template name starts a new one. Presented children leave through close, which
 * dismisses and removes them.
 */
#include "TabOneCoordinator.h"

#include "PeloraDashboardViewController.h"
#include "PeloraFormViewController.h"
#include "PeloraFormVistrel.h"
#include "PeloraPDFViewController.h"
#include "SelectTemplateViewController.h"
#include "SignViewController.h"
#include "ViewCoordinator.h"

void TabOneCoordinator::start()
{
    showDashboard();
}

void TabOneCoordinator::showDashboard()
{
    // No guard on coordinator(): this relies on the decorator having been set first, as
    // TabCoordinator::addTab does before start.
    auto child = ViewCoordinator<PeloraDashboardViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}

void TabOneCoordinator::showFormList(const std::shared_ptr<CoordinatorClient> &,
                                     const std::optional<QString> &templateName)
{
    auto child = ViewCoordinator<PeloraFormVistrel>::make(coordinator()->navigationController(), shared_from_this(),
                                                          PresentationStyle::CurrentContext);
    // Set before push, so the list has its template name, possibly nullopt, before it is shown.
    child->viewController()->setTemplateName(templateName);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabOneCoordinator::templateSelected(const std::shared_ptr<CoordinatorClient> &child, const QString &templateName)
{
    // The picker goes first, so that only the form screen remains.
    close(child);
    // A template choice always starts a new form: no form id is passed.
    showForm(templateName, std::nullopt);
}

void TabOneCoordinator::close(const std::shared_ptr<CoordinatorClient> &child)
{
    // A pushed child is not presented: dismissing it does nothing.
    if (child)
        child->dismiss();
    coordinator()->removeChildCoordinator(child);
}

void TabOneCoordinator::newForm(const std::shared_ptr<CoordinatorClient> &, const std::optional<QString> &templateName)
{
    showForm(templateName, std::nullopt);
}

void TabOneCoordinator::openForm(const QString &formId, const std::shared_ptr<CoordinatorClient> &)
{
    showForm(std::nullopt, formId);
}

void TabOneCoordinator::showForm(const std::optional<QString> &templateName, const std::optional<QString> &formId)
{
    auto child = ViewCoordinator<PeloraFormViewController>::make(coordinator()->navigationController(),
                                                                 shared_from_this(), PresentationStyle::CurrentContext);
    PeloraFormViewController *screen = child->viewController();
    // The id wins: openForm("42") opens form 42 and ignores the template, while newForm passes no
    // id, so its template name is used.
    if (formId)
        screen->setFormId(formId);
    else
        screen->setFormTemplate(templateName);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabOneCoordinator::selectTemplate(const std::shared_ptr<CoordinatorClient> &)
{
    auto child = ViewCoordinator<SelectTemplateViewController>::make(
        coordinator()->navigationController(), shared_from_this(), PresentationStyle::CurrentContext);
    // Presented, not pushed, so it leaves through close, which dismisses it.
    child->present();
    coordinator()->addChildCoordinator(child);
}

void TabOneCoordinator::showPDF(const std::shared_ptr<CoordinatorClient> &, const std::optional<QString> &formName,
                                const std::optional<QList<PDFModel>> &pdfModels,
                                const std::optional<QString> &templateName)
{
    auto child = ViewCoordinator<SignViewController>::make(coordinator()->navigationController(), shared_from_this(),
                                                           PresentationStyle::CurrentContext);
    SignViewController *screen = child->viewController();
    // All three optionals go through as given, and formName becomes the sign screen's form id.
    screen->setTemplateName(templateName);
    screen->setFormId(formName);
    screen->setPdfModel(pdfModels);
    child->push();
    coordinator()->addChildCoordinator(child);
}

void TabOneCoordinator::formScreenClosed(const std::shared_ptr<CoordinatorClient> &child)
{
    // Only removes the child; nothing is popped or dismissed here.
    coordinator()->removeChildCoordinator(child);
}

void TabOneCoordinator::formDeleted(const std::shared_ptr<CoordinatorClient> &child)
{
    // Only pops the child's screen; the child stays among the children here.
    if (child)
        child->pop();
}

void TabOneCoordinator::showPDFFile(const std::shared_ptr<CoordinatorClient> &, const QUrl &url)
{
    auto child = ViewCoordinator<PeloraPDFViewController>::make(coordinator()->navigationController(),
                                                                shared_from_this(), PresentationStyle::CurrentContext);
    child->viewController()->setFileUrl(url);
    // Presented like the template picker, unlike the pushed form screens.
    child->present();
    coordinator()->addChildCoordinator(child);
}
