/*
 * Builds the template list's rows from the records the interactor forwards, and deletes a template
 * by name through it. The constructor makes the subject and then the interactor, whose setUp comes
 * before the subscription, so the view model can read at once. Each read ends in makeListModels,
 * which sends one row per distinct template name. The subscription's callback checks a liveness
 * token this object owns, and the destructor cancels the subscription.
 */
#include "PeloraTemplateListViewModel.h"

#include <QSet>

PeloraTemplateListViewModel::PeloraTemplateListViewModel(QObject *view) : view(view)
{
    makeSubject();
    makeInteractor();
}

PeloraTemplateListViewModel::~PeloraTemplateListViewModel()
{
    if (cancellable)
        cancellable->cancel();
}

void PeloraTemplateListViewModel::setUp()
{
    makeSubject();
    makeInteractor();
}

void PeloraTemplateListViewModel::makeSubject()
{
    passSubject = std::make_shared<RowsSubject>();
}

void PeloraTemplateListViewModel::makeInteractor()
{
    interactor = std::make_shared<PeloraTemplateListInteractor>();
    interactor->setUp();
    addObserver();
}

void PeloraTemplateListViewModel::execute()
{
    makeInteractor();
}

void PeloraTemplateListViewModel::addObserver()
{
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    // The weak copy expires with this object, so a value arriving while it is being destroyed is
    // dropped instead of being handled through this.
    std::weak_ptr<const char> alive = m_alive;
    cancellable = interactor->passSubject->sink([this, alive](const std::optional<QList<CodableRecord>> &records) {
        if (alive.expired() || !records)
            return;
        QList<Template> templates;
        templates.reserve(records->size());
        for (const CodableRecord &record : *records) {
            const auto *entry = record.as<Template>();
            // A single record of another kind drops the whole read: no rows are sent, and the list
            // keeps what it showed.
            if (!entry)
                return;
            templates.append(*entry);
        }
        makeListModels(templates);
    });
}

void PeloraTemplateListViewModel::executeRead()
{
    if (interactor)
        interactor->executeRead();
}

Tavrix::ListUIModelPtr PeloraTemplateListViewModel::listRow(const QString &templateName)
{
    return std::make_shared<Tavrix::ListUIModel>(templateName, QString(), std::nullopt, std::nullopt, templateName);
}

void PeloraTemplateListViewModel::makeListModels(const QList<Template> &templates)
{
    ListRows rows;
    QSet<QString> seen;
    for (const Template &entry : templates) {
        if (!entry.templateName || seen.contains(*entry.templateName))
            continue;
        seen.insert(*entry.templateName);
        rows.append(listRow(*entry.templateName));
    }
    if (passSubject)
        passSubject->send(rows);
}

std::optional<DatabaseError> PeloraTemplateListViewModel::deleteTemplate()
{
    if (!interactor)
        return DatabaseError::noDatabase();
    interactor->deleteModelId = deleteModelId;
    return interactor->executeDelete();
}
