#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "Stamp.h"
#include "StampListInteractor.h"
#include "ViewModelProtocol.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The stamp list's data: a read publishes one row per named stamp, in the
// order the database keeps them (no sorting), on passSubject before
// executeRead returns; a stamp is deleted by name. The view is only watched.
class StampListViewModel : public ViewModelProtocol<StampListInteractor, QObject> {
public:
    using Rows = QList<Tavrix::ListUIModelPtr>;
    using RowsSubject = CurrentValueSubject<std::optional<Rows>>;

    // Ready to read when constructed.
    explicit StampListViewModel(QObject *view = nullptr);
    ~StampListViewModel() override;

    std::optional<Cancellable> cancellable;
    std::optional<QString> stampNameToDelete;
    // "no value" until the first read.
    std::shared_ptr<RowsSubject> passSubject = std::make_shared<RowsSubject>();

    // A new interactor, set up and subscribed.
    void execute() override;
    void executeRead() override;
    void executeWrite() override {}
    void addObserver() override;
    // `delete` in the pattern: removes the stamp named stampNameToDelete.
    // Why it was not removed, or none.
    std::optional<DatabaseError> remove();

    // Sends the rows of the stamps: the stamps without a name are left out.
    void publishStamps(const QList<Stamp> &stamps);
    // The row of one stamp: its name, shown over an empty line.
    static Tavrix::ListUIModelPtr row(const QString &stampName);

private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
