#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "PeloraFormEntity.h"
#include "PeloraTemplateListInteractor.h"
#include "Template.h"
#include "ViewModelable.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// The template list's data: a read publishes one list row per template
// name on passSubject (before executeRead returns), at the place of the
// template's first row as the store gives them (newest first); a whole
// template is deleted by name.
class PeloraTemplateListViewModel : public ViewModelable {
public:
    using ListRows = QList<Tavrix::ListUIModelPtr>;
    using RowsSubject = CurrentValueSubject<std::optional<ListRows>>;

    // Ready to read when constructed.
    explicit PeloraTemplateListViewModel(QObject *view = nullptr);
    ~PeloraTemplateListViewModel() override;

    std::optional<Cancellable> cancellable;
    std::shared_ptr<RowsSubject> passSubject;
    std::shared_ptr<PeloraTemplateListInteractor> interactor;
    // The list screen; not read.
    QPointer<QObject> view;
    // Not used.
    std::optional<QList<PeloraFormEntity>> readModel;
    std::optional<QList<PeloraFormEntity>> writeModel;
    // Request: the name of the template deleteTemplate removes.
    std::optional<QString> deleteModelId;

    void setUp();
    void makeSubject();
    void makeInteractor();
    void execute() override;
    void addObserver() override;
    void executeRead() override;
    void executeWrite() override {}
    // Sends the list rows of one read: each template name once, exact and
    // case-sensitive, in the order of its first record.
    void makeListModels(const QList<Template> &templates);
    // Removes every stored row of deleteModelId. The store's failure, or none.
    std::optional<DatabaseError> deleteTemplate();

    // The list row of one template.
    static Tavrix::ListUIModelPtr listRow(const QString &templateName);

private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
