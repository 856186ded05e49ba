#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "FormBuilderInteractor.h"
#include "FormBuilderModel.h"
#include "FormTemplateRoot.h"
#include "FormTemplateView.h"
#include "PeloraFormTemplate.h"
#include "ViewModelProtocol.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The rows of one template for its rows screen: a read publishes the list
// rows of the screen's template, in stored order, on passSubject (before
// executeRead returns); a row is deleted, and a new order stored, through
// the builder's interactor.
class FormTemplateViewModel : public ViewModelProtocol<FormBuilderInteractor, FormTemplateView> {
public:
    using ListRows = QList<Tavrix::ListUIModelPtr>;
    using RowsSubject = CurrentValueSubject<std::optional<ListRows>>;

    // Sets itself up (subject, interactor, subscription).
    explicit FormTemplateViewModel(FormTemplateView *view);
    ~FormTemplateViewModel() override;

    std::optional<Cancellable> cancellable;
    std::shared_ptr<RowsSubject> passSubject;
    // The last read found an "Add video" row in the template.
    bool isVideoAlreadyPresent = false;
    // Request: the list row deleteTemplateRow removes.
    Tavrix::ListUIModelPtr deleteModel;
    // Kept for the shape of the builder's view models; not used.
    std::optional<FormBuilderModel> readModel;
    std::optional<QList<FormBuilderModel>> writeModel;
    std::optional<QList<FormBuilderModel>> writeReorderedModel;

    void setUp();
    void makeSubject();
    void makeInteractor();
    void execute() override;
    void addObserver() override;
    void executeRead() override;
    void executeWrite() override {}

    // The list rows of the screen's template, sent on passSubject (also
    // when there are none). Rows without title, kind or template name are
    // not listed.
    void makeListModels(const QList<PeloraFormTemplate> &rows);
    // Stores the template's rows in the order of `rows` (the whole list
    // shown, after a drag and drop), in one transaction. Each row keeps all
    // it holds (pictures and video too), and rows the list does not show
    // keep their places. The store's refusal or failure, or none.
    std::optional<DatabaseError> reorderTemplateRows(const ListRows &rows);
    // Removes the stored row of deleteModel. The store's failure, or none.
    std::optional<DatabaseError> deleteTemplateRow();

    // The template rows of a read, in order; none as soon as one record is
    // something else. An empty list gives an empty list.
    static std::optional<QList<PeloraFormTemplate>> toTemplates(const QList<CodableRecord> &records);
    // The list row of one stored template row.
    static Tavrix::ListUIModelPtr listRow(const PeloraFormTemplate &row);
    // The exchange file of a template whose rows the list shows, in order.
    static FormTemplateRoot exchangeDocument(const std::optional<QString> &templateName, const ListRows &rows);
    // The records stored for a new order: the rows in `stored` (one
    // template's, in stored order) that `ordered` lists take the listed
    // places in the new order; the others stay where they are. A listed row
    // that is not in `stored` is made from the list row.
    static QList<PeloraFormTemplate> reordered(const QList<PeloraFormTemplate> &stored, const ListRows &ordered);

private:
    // Every stored row of the screen's template at the last read, listed or not.
    QList<PeloraFormTemplate> m_templateRows;
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
