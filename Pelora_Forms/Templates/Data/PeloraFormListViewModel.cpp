/*
 * Turns the stored forms into list rows for the forms screen and passes the screen's delete, copy
 * and rename requests to the interactor. Construction makes the row subject first, then the
 * interactor, then subscribes to the interactor's subject, so a later executeRead ends in
 * makeListModels, which keeps the forms and sends their rows. Each write copies its request fields
 * into the interactor and reads the interactor's last error only when the request was complete.
 */
#include "PeloraFormListViewModel.h"

#include "PeloraPDFUtility.h"

PeloraFormListViewModel::PeloraFormListViewModel(PeloraFormListView *view) : ViewModelProtocol(view)
{
    setUp();
}

void PeloraFormListViewModel::setUp()
{
    // This must exist before execute, because the subscription's callback sends into it.
    passSubject = std::make_shared<RowsSubject>();
    execute();
}

void PeloraFormListViewModel::execute()
{
    interactor = std::make_shared<PeloraFormListInteractor>();
    interactor->setUp();
    addObserver();
}

void PeloraFormListViewModel::addObserver()
{
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    // The interactor lives as long as this view model, and its subject with
    // it: the subscription ends before either goes.
    cancellable = interactor->passSubject->sink([this](const std::optional<QList<CodableRecord>> &records) {
        // No value means nothing has been read yet, and the rows stay as they were.
        if (!records)
            return;
        // A list holding anything else is not a list of forms.
        if (const std::optional<QList<PeloraFormListEntry>> forms =
                CodableRecord::recoverAll<PeloraFormListEntry>(*records))
            makeListModels(*forms);
    });
}

void PeloraFormListViewModel::executeRead()
{
    if (interactor)
        interactor->executeRead();
}

void PeloraFormListViewModel::makeListModels(const QList<PeloraFormListEntry> &forms)
{
    readModel = forms;
    // With no view, templateName is none and every form is listed.
    passSubject->send(rows(forms, view ? view->templateName() : std::nullopt));
}

PeloraFormListViewModel::Rows PeloraFormListViewModel::rows(const QList<PeloraFormListEntry> &forms,
                                                            const std::optional<QString> &templateName)
{
    Rows rows;
    rows.reserve(forms.size());
    for (const PeloraFormListEntry &form : forms) {
        // A form without an id gets no row, because the id becomes the row's name, which selecting
        // and swiping rely on.
        if (!form.formId)
            continue;
        // Example: templateName "Visit" keeps a form whose template_ is "Visit" and drops one of
        // "Audit" or one with no template.
        if (templateName && form.template_ != templateName)
            continue;
        rows.append(std::make_shared<Tavrix::ListUIModel>(*form.formId, QString(), std::nullopt, std::nullopt,
                                                          std::nullopt, std::nullopt,
                                                          form.formName.value_or(*form.formId), form.progress()));
    }
    return rows;
}

std::optional<DatabaseError> PeloraFormListViewModel::deleteForm()
{
    if (!interactor)
        return std::nullopt;
    interactor->deleteModelId = deleteModelId;
    // The single PDF older versions kept beside the forms; the PDF folder tree is left alone.
    PeloraPDFUtility::deletePDF(deleteModelId);
    interactor->deleteForm();
    // Without an id nothing was asked of the store, so the interactor's last error is not read.
    return deleteModelId ? interactor->lastError() : std::nullopt;
}

std::optional<DatabaseError> PeloraFormListViewModel::copyForm()
{
    if (!interactor)
        return std::nullopt;
    interactor->formIdToCopy = formIdToCopy;
    interactor->copyForm();
    return formIdToCopy ? interactor->lastError() : std::nullopt;
}

std::optional<DatabaseError> PeloraFormListViewModel::renameForm()
{
    if (!interactor)
        return std::nullopt;
    interactor->updateModelId = updateModelId;
    interactor->updatedName = updatedName;
    interactor->renameForm();
    return updateModelId && updatedName ? interactor->lastError() : std::nullopt;
}
