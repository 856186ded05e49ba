#pragma once

#include "FormBuilderViewCoordinatorDelegate.h"
#include "FormTemplateCoordinatorDelegate.h"
#include "MainCoordinateClient.h"
#include "PeloraFormTemplateListCoordinatorDelegate.h"
#include "TemplateNameViewCoordinatorDelegate.h"

// The coordinator of the build-forms tab: the template list is its root;
// it names new templates (a dialog over the list), pushes a template's rows
// and the row builder (made full screen, still pushed), and takes each away
// when it reports its end. Inputs are given right after the push, before
// the pushed screen loads. Each opened screen is held by a child
// coordinator of the tab until it closes.
class TabTwoCoordinator : public MainCoordinateClient,
                          public PeloraFormTemplateListCoordinatorDelegate,
                          public TemplateNameViewCoordinatorDelegate,
                          public FormTemplateCoordinatorDelegate,
                          public FormBuilderViewCoordinatorDelegate {
public:
    void start() override;

    // Template list.
    void openTemplate(const std::shared_ptr<CoordinatorClient> &coordinator,
                      const std::optional<QString> &templateName) override;
    void newTemplate(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // Name dialog: it goes, then the new template's rows are pushed. A report
    // from a dialog the tab let go already (a second "Next") does nothing.
    void templateNamed(const std::shared_ptr<CoordinatorClient> &coordinator, const QString &templateName) override;
    // The name dialog or the row builder closing: the dialog is dismissed,
    // the builder popped, then either is let go. None, or a child let go
    // already, changes nothing.
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override;

    // Rows of a template.
    void addRow(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &templateName,
                bool isVideoAlreadyPresent) override;
    void editRow(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &templateName,
                 const std::optional<QString> &templateId, bool isVideoAlreadyPresent) override;

private:
    void showTemplateList();
    void showTemplateRows(const std::optional<QString> &templateName);
    void showBuilder(const std::optional<QString> &templateName, const std::optional<QString> &templateId,
                     bool isVideoAlreadyPresent);
    bool holds(const std::shared_ptr<CoordinatorClient> &child) const;
};
