#pragma once

// Small builders and a fixture for the store tests: template rows and filled
// forms as the builder and the form screen make them.
#include "Cancellable.h"
#include "ObjectDatabase.h"
#include "RawSql.h"
#include "PeloraFormEntity.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"
#include "UnavailableDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <utility>

namespace storetest {

inline PeloraFormTemplate templateRow(const QString &title, const QString &templateName,
                                      const QString &inputType = QStringLiteral("Text box"),
                                      const QStringList &options = {})
{
    PeloraFormTemplate row;
    row.title = title;
    row.templateName = templateName;
    row.inputType = inputType;
    row.isMandatory = QStringLiteral("No");
    row.options = options;
    row.primaryId = RecordKeys::templateRowKey(title, templateName);
    return row;
}

// The rows without the places the store keeps for template rows, for
// comparing what a row holds.
inline QList<PeloraFormTemplate> withoutPlaces(QList<PeloraFormTemplate> rows)
{
    for (PeloraFormTemplate &row : rows)
        row.position.reset();
    return rows;
}

// A filled form of `templateName` with one row per (title, value); an absent
// value stays absent.
inline PeloraFormEntity filledForm(const QString &formId, const std::optional<QString> &templateName,
                                   const QList<std::pair<QString, std::optional<QString>>> &rows)
{
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = formId;
    form.template_ = templateName;
    for (const auto &[title, value] : rows) {
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, title);
        copy.title = title;
        copy.inputType = QStringLiteral("Text box");
        copy.templateName = templateName;
        copy.isMandatory = QStringLiteral("No");
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        row.checkedInValue = value;
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    return form;
}

template <class R> QStringList keysOf(const QList<R> &records)
{
    QStringList keys;
    for (const R &r : records)
        keys << objectPrimaryKey(r).value_or(QStringLiteral("<absent>"));
    return keys;
}

// Counts what a subject sends after the subscription's own replay.
template <class Subject> class Sends {
public:
    explicit Sends(Subject &subject)
        : m_cancellable(subject.sink([this](const auto &value) {
              if (m_replayed)
                  m_values.append(value);
              m_replayed = true;
          }))
    {
    }
    const auto &values() const { return m_values; }

private:
    bool m_replayed = false;
    QList<std::decay_t<decltype(std::declval<Subject &>().value())>> m_values;
    Cancellable m_cancellable;
};

// The shared database under a temporary root, closed after each test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        db.reset();
        ObjectDatabase::closeThreadConnections();
    }

    void store(const PeloraFormEntity &form)
    {
        ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(form); }));
    }
    void store(const QList<PeloraFormTemplate> &rows)
    {
        ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(rows); }));
    }
    QStringList storedKeys(bool templateRowsOnly = false) const
    {
        ObjectQuery<PeloraFormTemplate> query;
        if (templateRowsOnly)
            query.hasPrefix(&PeloraFormTemplate::primaryId, RecordKeys::templateRowPrefix());
        return keysOf(*db->objects<PeloraFormTemplate>(query));
    }
    qsizetype countOf(auto record) const
    {
        using R = decltype(record);
        return db->count<R>().value_or(-1);
    }

    // Runs SQL on the file through a connection of its own, as another program would.
    void rawSql(const QString &sql) const { ::rawSql(db->filePath(), sql); }
    // From now on the database refuses the statement `event` ("DELETE", "INSERT")
    // on `table` for the records whose `field` is `value`: a failure part-way
    // through a transaction.
    void failOn(const QString &event, const QString &table, const QString &field, const QString &value) const
    {
        const QString record = event == QLatin1String("DELETE") ? QStringLiteral("old") : QStringLiteral("new");
        rawSql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" WHEN %3.\"%4\"='%5' "
                              "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END")
                   .arg(event, table, record, field, value));
    }

    TempRoot root;
    std::shared_ptr<ObjectDatabase> db;
};

} // namespace storetest
