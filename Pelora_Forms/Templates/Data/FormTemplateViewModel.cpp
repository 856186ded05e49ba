/*
 * Lists the rows of one template and applies reorders and deletes to them. The interactor's
 * all-rows subject feeds makeListModels, which keeps only the rows of the screen's template in
 * m_templateRows and sends the listable ones as list models on passSubject. A reorder merges the
 * list's new order into m_templateRows through reordered and stores the whole result; a delete
 * builds a row from deleteModel. Both return the interactor's DatabaseError, or noDatabase when
 * there is no interactor.
 */
#include "FormTemplateViewModel.h"

#include "Constants.h"

#include <QHash>
#include <QPointer>

FormTemplateViewModel::FormTemplateViewModel(FormTemplateView *view) : ViewModelProtocol(view)
{
    setUp();
}

FormTemplateViewModel::~FormTemplateViewModel()
{
    // Ends the subscription while every member still exists.
    if (cancellable)
        cancellable->cancel();
}

void FormTemplateViewModel::setUp()
{
    makeSubject();
    makeInteractor();
}

void FormTemplateViewModel::makeSubject()
{
    passSubject = std::make_shared<RowsSubject>();
}

void FormTemplateViewModel::makeInteractor()
{
    interactor = std::make_shared<FormBuilderInteractor>();
    interactor->setUp();
    addObserver();
}

void FormTemplateViewModel::execute()
{
    // A new interactor replaces the old one; addObserver overwrites the old cancellable with a
    // subscription to the new subject.
    makeInteractor();
}

void FormTemplateViewModel::addObserver()
{
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    std::weak_ptr<const char> alive = m_alive;
    cancellable = interactor->passSubject->sink([this, alive](const std::optional<QList<CodableRecord>> &records) {
        if (alive.expired() || !records)
            return;
        // When the records give no list of template rows, nothing is sent and the list stays as it
        // was.
        if (const std::optional<QList<PeloraFormTemplate>> rows = toTemplates(*records))
            makeListModels(*rows);
    });
}

void FormTemplateViewModel::executeRead()
{
    if (interactor)
        interactor->executeRead();
}

std::optional<QList<PeloraFormTemplate>> FormTemplateViewModel::toTemplates(const QList<CodableRecord> &records)
{
    return CodableRecord::recoverAll<PeloraFormTemplate>(records);
}

Tavrix::ListUIModelPtr FormTemplateViewModel::listRow(const PeloraFormTemplate &row)
{
    return std::make_shared<Tavrix::ListUIModel>(row.title.value_or(QString()), row.inputType.value_or(QString()),
                                                 QStringList(row.options), row.primaryId, row.templateName,
                                                 row.isMandatory);
}

void FormTemplateViewModel::makeListModels(const QList<PeloraFormTemplate> &rows)
{
    // Reset first, so a template without a video row clears the flag left by an earlier one.
    isVideoAlreadyPresent = false;
    m_templateRows.clear();
    // Read once: the screen may go while the rows are made.
    const QPointer<FormTemplateView> screen = view;
    const std::optional<QString> templateName = screen ? screen->templateName() : std::nullopt;
    ListRows listed;
    // With no screen or no name nothing matches, and an empty list is sent.
    if (templateName) {
        const QString addVideo = Constants::BuilderRows::addVideo();
        for (const PeloraFormTemplate &row : rows) {
            if (row.templateName != templateName)
                continue;
            m_templateRows.append(row);
            // Rows without a title or kind stay in m_templateRows for reorders but are not listed.
            if (!row.title || !row.inputType)
                continue;
            if (*row.inputType == addVideo)
                isVideoAlreadyPresent = true;
            listed.append(listRow(row));
        }
    }
    if (passSubject)
        passSubject->send(listed);
}

QList<PeloraFormTemplate> FormTemplateViewModel::reordered(const QList<PeloraFormTemplate> &stored,
                                                           const ListRows &ordered)
{
    // Maps each primaryId to its stored index; with a duplicated key the later index replaces the
    // earlier.
    QHash<QString, qsizetype> storedAt;
    storedAt.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i).primaryId)
            storedAt.insert(*stored.at(i).primaryId, i);
    }
    // The listed rows in their new order, each as stored.
    QList<PeloraFormTemplate> moved;
    QList<bool> listed(stored.size(), false);
    moved.reserve(ordered.size());
    for (const Tavrix::ListUIModelPtr &row : ordered) {
        if (!row)
            continue;
        const auto at = row->primaryId ? storedAt.constFind(*row->primaryId) : storedAt.constEnd();
        // Each stored row is matched at most once, so a list that repeats a key gets a rebuilt row
        // the second time.
        if (at != storedAt.constEnd() && !listed.at(*at)) {
            listed[*at] = true;
            moved.append(stored.at(*at));
            continue;
        }
        // A listed row with no stored match is rebuilt from its list fields and has no primaryId.
        PeloraFormTemplate made;
        made.title = row->name;
        made.inputType = row->inputType;
        made.templateName = row->templateName;
        made.isMandatory = row->isMandatory;
        if (row->options)
            made.options = *row->options;
        moved.append(made);
    }
    // The listed places take the new order; the rows the list leaves out stay put.
    QList<PeloraFormTemplate> result;
    result.reserve(stored.size() + moved.size());
    qsizetype next = 0;
    // Example: stored A, B, C with B unlisted and the list C, A give C, B, A: A's place takes C, B
    // stays, C's place takes A.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!listed.at(i))
            result.append(stored.at(i));
        else if (next < moved.size())
            result.append(moved.at(next++));
    }
    // Rows beyond the listed places, such as rebuilt ones, go at the end.
    while (next < moved.size())
        result.append(moved.at(next++));
    return result;
}

std::optional<DatabaseError> FormTemplateViewModel::reorderTemplateRows(const ListRows &rows)
{
    if (!interactor)
        return DatabaseError::noDatabase();
    QList<PeloraFormTemplate> records = reordered(m_templateRows, rows);
    // Nothing to store; an empty list would name no template to replace.
    if (records.isEmpty())
        return std::nullopt;
    interactor->writeReorderedModel = std::move(records);
    interactor->executeWriteReordered();
    const std::optional<DatabaseError> error = interactor->lastError();
    // What is stored now, for the next move before a read.
    if (!error)
        m_templateRows = *interactor->writeReorderedModel;
    return error;
}

std::optional<DatabaseError> FormTemplateViewModel::deleteTemplateRow()
{
    if (!interactor)
        return DatabaseError::noDatabase();
    PeloraFormTemplate row;
    // With no deleteModel, an empty row is sent for deletion.
    if (deleteModel) {
        row.title = deleteModel->name;
        row.inputType = deleteModel->inputType;
        row.primaryId = deleteModel->primaryId;
    }
    interactor->deleteModel = row;
    interactor->executeDelete();
    return interactor->lastError();
}

FormTemplateRoot FormTemplateViewModel::exchangeDocument(const std::optional<QString> &templateName, const ListRows &rows)
{
    QList<Rows> exchangeRows;
    exchangeRows.reserve(rows.size());
    // Null entries are skipped and the list's order is kept; no key or template name goes into a
    // row.
    for (const Tavrix::ListUIModelPtr &row : rows) {
        if (!row)
            continue;
        Rows exchange;
        exchange.title = row->name;
        exchange.ismandatory = row->isMandatory;
        exchange.inputtype = row->inputType;
        exchange.options = row->options;
        exchangeRows.append(exchange);
    }
    return FormTemplateRoot{templateName, exchangeRows};
}
