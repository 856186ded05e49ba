/*
 * Turns the stored stamps into list rows. Construction builds and subscribes an interactor, and
 * executeRead makes the interactor publish records. The sink recovers those records as stamps, and
 * publishStamps sends one row per named stamp on passSubject.
 */
#include "StampListViewModel.h"

#include "Constants.h"

StampListViewModel::StampListViewModel(QObject *view) : ViewModelProtocol(view)
{
    execute();
}

StampListViewModel::~StampListViewModel()
{
    if (cancellable)
        cancellable->cancel();
}

void StampListViewModel::execute()
{
    interactor = std::make_shared<StampListInteractor>();
    interactor->setUp();
    addObserver();
}

void StampListViewModel::executeRead()
{
    if (interactor)
        interactor->executeRead();
}

void StampListViewModel::addObserver()
{
    // With no subject, any earlier subscription is dropped so that no stale list arrives.
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    // The sink keeps only a weak token, so a list published after this view model is destroyed is
    // ignored and freed members are not touched.
    std::weak_ptr<const char> alive = m_alive;
    cancellable = interactor->passSubject->sink([this, alive](const std::optional<QList<CodableRecord>> &records) {
        if (alive.expired() || !records)
            return;
        // A list holding anything but stamps publishes nothing.
        if (const std::optional<QList<Stamp>> stamps = CodableRecord::recoverAll<Stamp>(*records))
            publishStamps(*stamps);
    });
}

std::optional<DatabaseError> StampListViewModel::remove()
{
    if (!interactor)
        return DatabaseError::noDatabase();
    interactor->stampNameToDelete = stampNameToDelete;
    return interactor->executeDelete();
}

void StampListViewModel::publishStamps(const QList<Stamp> &stamps)
{
    Rows rows;
    for (const Stamp &stamp : stamps) {
        if (stamp.stampName)
            rows.append(row(*stamp.stampName));
    }
    // A list with no named stamps still sends an empty row list, which replaces the previous rows.
    if (passSubject)
        passSubject->send(rows);
}

Tavrix::ListUIModelPtr StampListViewModel::row(const QString &stampName)
{
    // The name is passed twice: first as the shown text and again as the last argument.
    return std::make_shared<Tavrix::ListUIModel>(stampName, Constants::emptyString(), std::nullopt, std::nullopt,
                                                 stampName);
}
