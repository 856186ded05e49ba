#pragma once

// What the dashboards read, made as the app makes it: template rows and saved
// forms in the shared database, files in the PDF folder tree. For the test
// modules that link the app's data library.
#include "AppPaths.h"
#include "PeloraFormEntity.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

namespace dashboardtest {

// One row of a template of that name.
inline void storeTemplate(const QString &templateName)
{
    PeloraFormTemplate row;
    row.title = QStringLiteral("Name");
    row.templateName = templateName;
    row.inputType = QStringLiteral("Text box");
    row.isMandatory = QStringLiteral("No");
    row.primaryId = RecordKeys::templateRowKey(*row.title, templateName);
    const auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(row); }));
}

// `count` saved forms of the template (none: forms without a template), each
// with one filled row.
inline void storeForms(const std::optional<QString> &templateName, int count)
{
    static int serial = 0;
    const auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        for (int i = 0; i < count; ++i) {
            PeloraFormEntity form;
            form.formId =
                QStringLiteral("%1_%2").arg(templateName.value_or(QStringLiteral("PeloraForm"))).arg(++serial);
            form.formName = form.formId;
            form.template_ = templateName;
            PeloraFormTemplate copy;
            copy.primaryId = RecordKeys::rowKey(*form.formId, QStringLiteral("Name"));
            copy.title = QStringLiteral("Name");
            copy.inputType = QStringLiteral("Text box");
            copy.templateName = templateName;
            PeloraFormRowEntity row;
            row.primaryId = copy.primaryId;
            row.checkedInValue = QStringLiteral("Value");
            row.rowTemplate = copy;
            form.rowEntities.append(row);
            t.add(form);
        }
    }));
}

// A folder of the PDF tree holding empty files of these names.
inline void makePDFFolder(const QString &folder, const QStringList &files)
{
    const QString path = AppPaths::documents() + QStringLiteral("/PDF/") + folder;
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    for (const QString &name : files) {
        QFile file(path + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
}

} // namespace dashboardtest
