/*
 * Shared helpers for the builder tests. RecordingBuilderView keeps what the view model sets on it
 * and the alert titles it raises. Two builders make rows as the store holds them and records as
 * the screen hands them over. The fixture writes rows straight into the database and reads them
 * back through FormBuilderLocalStore. The TempRoot member gives each test its own storage root,
 * and TearDown closes the thread's database connections.
 */
#pragma once

// A stand-in for the row builder screen, as the view model sees it, and a
// fixture with the app's database under a temporary root.
#include "Constants.h"
#include "FormBuilderLocalStore.h"
#include "FormBuilderModel.h"
#include "FormBuilderView.h"
#include "ObjectDatabase.h"
#include "PeloraFormModel.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"
#include "WriteTransaction.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace builderdata {

// Records what the view model does to its screen.
class RecordingBuilderView : public FormBuilderView {
public:
    // The view starts with the three rows the screen has before it is rebuilt: a title text field,
    // a mandatory switch, and an input-type picker offering "Text box" and "Options picker".
    RecordingBuilderView()
    {
        const QString no = QStringLiteral("No");
        rows = {std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField,
                                                  Constants::BuilderRows::rowTitle()),
                std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Switch, Constants::BuilderRows::isMandatory()),
                std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Picker, Constants::BuilderRows::inputType(),
                                                  QStringList{"Text box", "Options picker"})};
    }

    // formModel hands out the same shared row models, so values a view model writes into them are
    // what value() reads.
    Rows formModel() const override { return rows; }
    void setFormModel(Rows r) override { rows = std::move(r); }
    void setTemplateName(const std::optional<QString> &name) override { templateName = name; }
    void setArrOptions(const std::optional<QStringList> &options) override { arrOptions = options; }
    void makeBuilderForm() override { ++formsMade; }
    void showIncompleteAlert() override { alerts << QStringLiteral("Template Incomplete"); }
    // The title joins the other alerts, so tests compare alerts as a list of titles and check the
    // body separately in lastMessage.
    void showRowNotSavedAlert(const QString &title, const QString &message) override
    {
        alerts << title;
        lastMessage = message;
    }

    // Gives the checked-in value of the given row, which must be in range for at().
    std::optional<QString> value(int row) const { return rows.at(row)->inputType()->checkedInValue(); }

    Rows rows;
    std::optional<QString> templateName;
    std::optional<QStringList> arrOptions;
    int formsMade = 0;
    QStringList alerts;
    QString lastMessage;
};

// Builds a row as the store keeps it, with isMandatory "No" and its key taken from
// RecordKeys::templateRowKey. For ("Name", "Visit") the tests expect the key
// "PeloraTemplate_Name_Visit".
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

// The records the row-definition form hands over: one per (title, value),
// with the template name the screen fills in.
inline QList<FormBuilderModel> records(const QString &templateName,
                                       const QList<std::pair<QString, std::optional<QString>>> &values)
{
    // Each pair becomes one record, in the given order, so an empty list gives no records.
    QList<FormBuilderModel> out;
    for (const auto &[title, value] : values) {
        FormBuilderModel record;
        record.templateName = templateName;
        record.title = title;
        record.checkedInValue = value;
        out.append(record);
    }
    return out;
}

class BuilderDataTest : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // Written as they are, past the store's checks (as an older version may have).
    void store(const QList<PeloraFormTemplate> &rows)
    {
        // A failed ASSERT here only returns from this helper and does not stop the calling test.
        const std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        // write gives back an error when it fails, so an empty result means the rows were added.
        ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(rows); }));
    }
    QList<PeloraFormTemplate> stored() const
    {
        // A failed fetch reads as no rows.
        return FormBuilderLocalStore().fetchAll().value_or(QList<PeloraFormTemplate>());
    }
    QStringList storedKeys() const
    {
        QStringList keys;
        for (const PeloraFormTemplate &row : stored())
            keys << row.primaryId.value_or(QStringLiteral("<absent>"));
        return keys;
    }

    TempRoot root;
};

} // namespace builderdata
