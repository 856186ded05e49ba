#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "PeloraFormListEntry.h"
#include "PeloraFormListInteractor.h"
#include "PeloraFormListView.h"
#include "ViewModelProtocol.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The forms list's view model: turns the saved forms into rows (the form id
// as name, the form's name, or its id without one, as formName, and how far
// it is filled in as progress), keeping only the forms of the screen's
// template when it has one; and carries delete (with the form's old single
// PDF), copy and rename of one form. None of them reads again: the screen
// calls executeRead after each.
class PeloraFormListViewModel : public ViewModelProtocol<PeloraFormListInteractor, PeloraFormListView> {
public:
    using Rows = QList<Tavrix::ListUIModelPtr>;
    using RowsSubject = CurrentValueSubject<std::optional<Rows>>;

    // Sets itself up (interactor, data client, subscriptions); reads nothing yet.
    explicit PeloraFormListViewModel(PeloraFormListView *view);

    std::optional<Cancellable> cancellable;
    // The rows for the screen; "no value" until the first read.
    std::shared_ptr<RowsSubject> passSubject;
    // Every saved form of the last read, of all templates, newest first.
    std::optional<QList<PeloraFormListEntry>> readModel;
    std::optional<QString> deleteModelId;
    std::optional<QString> formIdToCopy;
    std::optional<QString> updatedName;
    std::optional<QString> updateModelId;

    void setUp();
    void execute() override;
    void addObserver() override;
    void executeRead() override;
    void executeWrite() override {}

    // Keeps forms as readModel and sends their rows (also none).
    void makeListModels(const QList<PeloraFormListEntry> &forms);
    // The rows of these forms for a list of templateName (none: every form).
    static Rows rows(const QList<PeloraFormListEntry> &forms, const std::optional<QString> &templateName);

    // Each gives why nothing was stored (none: done or nothing to do).
    std::optional<DatabaseError> deleteForm();
    std::optional<DatabaseError> copyForm();
    std::optional<DatabaseError> renameForm();
};
