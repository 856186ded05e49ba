#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "FormBuilderInteractor.h"
#include "FormBuilderModel.h"
#include "FormBuilderView.h"
#include "PeloraFormTemplate.h"
#include "ViewModelProtocol.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The row builder's view model. Editing: setting templateId reads the stored
// row and fills the screen's rows with it before the assignment returns.
// Saving: writeModel (the screen's records) becomes one template row, stored
// through the interactor; whatever stops it is told to the screen.
class FormBuilderViewModel : public ViewModelProtocol<FormBuilderInteractor, FormBuilderView> {
public:
    using RowsSubject = CurrentValueSubject<std::optional<QList<Tavrix::ListUIModelPtr>>>;

    // Sets itself up (interactor, data client, subscriptions).
    explicit FormBuilderViewModel(FormBuilderView *view);

    // The key of the row read for editing; none for a new row.
    std::optional<QString> existingPrimaryId;
    std::optional<Cancellable> cancellable;
    std::optional<Cancellable> cancellableForTemplate;
    // Kept for the shape of list view models; nothing is sent on it.
    std::shared_ptr<RowsSubject> passSubject;
    // The row read for editing.
    std::optional<PeloraFormTemplate> outputModel;
    std::optional<FormBuilderModel> readModel;
    std::optional<QList<FormBuilderModel>> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;

    std::optional<QString> templateId() const { return m_templateId; }
    // A key reads that row at once (executeRead).
    void setTemplateId(std::optional<QString> templateId);

    void setUp();
    void execute() override;
    void addObserver() override;
    void executeRead() override;
    // makeTemplate.
    void executeWrite() override;

    // Fills the screen's rows from outputModel, then has it rebuild its form.
    void applyReadRow();
    // Checks writeModel and stores it as one template row; true when stored.
    bool makeTemplate();

    // Whether the last executeWrite stored the row.
    bool didStoreRow() const { return m_rowStored; }
    // Whether the row read for editing is a video row.
    bool editsVideoRow() const;

    // Writes the read row's value into one builder row, recognised by its
    // title; other rows are left alone. A choice kind hands its options to
    // the view.
    static void fillRow(PeloraRowTemplate &row, const PeloraFormTemplate &stored, FormBuilderView *view);

private:
    std::optional<QString> m_templateId;
    bool m_rowStored = false;
    // Subscriptions see through it whether this view model still exists.
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
