// The form view model over a real database: loading a template's rows or a
// saved form, saving a filled form (ids, keys, pictures), failures reported.
#include "PeloraFormViewModel.h"
#include "FormBuilderLocalStore.h"
#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormModel.h"
#include "ProgressHelper.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <sqlite3.h>

namespace {

// The form screen as the view model sees it: only its template.
class FakeFormScreen : public QObject, public PeloraFormViewInterface {
public:
    // A form screen that holds only a template name. setFormTemplate lets the view model record
    // the template of a reopened form, and the reopen test reads it back.
    explicit FakeFormScreen(std::optional<QString> templateName) : m_template(std::move(templateName)) {}
    std::optional<QString> formTemplate() const override { return m_template; }
    void setFormTemplate(const std::optional<QString> &templateName) override { m_template = templateName; }

private:
    std::optional<QString> m_template;
};

// One fixed save time is handed to every view model, so the timestamp part of each form id is the
// same on every run.
const QDateTime kSaveTime(QDate(2024, 3, 5), QTime(14, 22, 33));

// Builds a template row the way the builder store keeps it, keyed by title and template name
// through RecordKeys. Mandatory defaults to No, and kind may be absent to build rows without a
// kind.
PeloraFormTemplate templateRow(const QString &title, const std::optional<QString> &kind, const QString &templateName,
                               const std::optional<QString> &mandatory = QStringLiteral("No"),
                               const QStringList &options = {})
{
    PeloraFormTemplate row;
    row.title = title;
    row.inputType = kind;
    row.templateName = templateName;
    row.isMandatory = mandatory;
    row.options = options;
    row.primaryId = RecordKeys::templateRowKey(title, templateName);
    return row;
}

std::shared_ptr<PeloraFormModel> filledRow(PeloraRowInputTypes kind, const QString &title,
                                           const std::optional<QString> &value)
{
    // A row model of the given kind whose value is already set, as a filled-in screen would leave
    // it.
    auto row = std::make_shared<PeloraFormModel>(kind, title);
    row->inputType()->setCheckedInValue(value);
    return row;
}

QImage picture(QColor colour)
{
    // A 64 by 48 picture in one colour, crossed by a black diagonal. Because of x % 48, the
    // diagonal wraps back to the top from column 48.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 64; ++x)
        image.setPixelColor(x, x % 48, Qt::black);
    return image;
}

// One shown row, flattened into plain values so that whole lists compare with ==. Pictures are
// kept only as a count.
struct Shown {
    QString title;
    PeloraRowInputTypes kind;
    std::optional<QString> value;
    std::optional<QString> mandatory;
    QStringList options;
    qsizetype pictures = 0;
    std::optional<QString> video;
    bool operator==(const Shown &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Shown &s)
{
    return out << s.title.toStdString() << "/" << textValue(s.kind).toStdString() << "/"
               << s.value.value_or("<none>").toStdString() << "/" << s.mandatory.value_or("<none>").toStdString() << "/"
               << s.options.join(',').toStdString() << "/" << s.pictures << "/"
               << s.video.value_or("<none>").toStdString();
}

class PeloraFormViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        // db is a shared connection. It is released before closeThreadConnections so no handle of
        // this test outlives the close.
        db.reset();
        ObjectDatabase::closeThreadConnections();
    }

    std::unique_ptr<PeloraFormViewModel> viewModel(FakeFormScreen *screen, QDateTime time = kSaveTime)
    {
        // Each view model gets a clock that always returns the given time, plus the English locale
        // used for the timestamp part of its ids.
        return std::make_unique<PeloraFormViewModel>(
            screen, [time] { return time; }, QLocale(QLocale::English));
    }

    // What the last published list shows, row by row.
    static QList<Shown> shown(const PeloraFormViewModel &model)
    {
        QList<Shown> rows;
        // Before anything is published, value_or yields an empty list.
        for (const auto &row : model.passSubject->value().value_or(PeloraFormViewModel::Rows())) {
            const auto input = row->inputType();
            // Every published row must be the concrete PeloraFormModel.
            EXPECT_TRUE(std::dynamic_pointer_cast<PeloraFormModel>(row));
            rows.append({row->rowHeader()->title().value_or(QString()), *input->formType(), input->checkedInValue(),
                         input->isMandatory(), input->pickerOptions().value_or(QStringList()),
                         input->imageAttachments().value_or(QList<QImage>()).size(), input->videoData()});
        }
        return rows;
    }

    std::optional<PeloraFormEntity> stored(const QString &formId) const
    {
        return PeloraFormEntityLocalStore().fetch(formId, db);
    }

    // Runs SQL on the file through a connection of its own, as another program would.
    void rawSql(const QString &sql) const
    {
        sqlite3 *raw = nullptr;
        // The SQL runs through a second sqlite connection to the same file, outside the object
        // database.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db->filePath()).constData(), &raw), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // sqlite3_exec reports errors through message, which must be freed with sqlite3_free;
        // freeing a null message does nothing.
        sqlite3_free(message);
        sqlite3_close(raw);
    }

    // Members are destroyed in reverse order, so db is released before root.
    TempRoot root;
    std::shared_ptr<ObjectDatabase> db;
};

TEST_F(PeloraFormViewModelTest, ANewFormIsSavedUnderItsTemplateAndTheSaveTimeWithRowsKeyedByTitle)
{
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    auto choice = filledRow(PeloraRowInputTypes::Picker, "Weather", "Sunny");
    choice->inputType()->setPickerOptions(QStringList{"Sunny", "Rain"});
    model->writeModel = PeloraFormViewModel::Rows{
        filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "Oslo"),
        filledRow(PeloraRowInputTypes::SimpleTextField, "Name_of_owner", std::nullopt), choice};
    // saveForm returns an error only on failure, so ASSERT_FALSE means the form was saved.
    ASSERT_FALSE(model->saveForm());

    // The form id is the template name, an underscore and the fixed save time as the view model
    // formats it. The form name is set to the same id.
    const QString id = QStringLiteral("Inspection_05Mar2024_142233");
    EXPECT_EQ(model->formId, id);
    EXPECT_EQ(model->formName, id);
    const auto form = stored(id);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->formName, id);
    EXPECT_EQ(form->template_, QStringLiteral("Inspection"));
    ASSERT_EQ(form->rowEntities.size(), 3);
    // Row keys are the form id, an underscore and the title. The row and its template copy share
    // that key, and the copies store no mandatory flag.
    const QStringList keys{id + "_Site", id + "_Name_of_owner", id + "_Weather"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->rowEntities[i].primaryId, keys[i]);
        EXPECT_EQ(form->rowEntities[i].rowTemplate->primaryId, keys[i]);
        EXPECT_EQ(form->rowEntities[i].rowTemplate->templateName, QStringLiteral("Inspection"));
        EXPECT_FALSE(form->rowEntities[i].rowTemplate->isMandatory);
    }
    EXPECT_EQ(form->rowEntities[0].checkedInValue, QStringLiteral("Oslo"));
    // Kinds are stored as their titles, Text box and Options picker. An absent value stays absent,
    // and the picker's options are kept in order.
    EXPECT_EQ(form->rowEntities[0].rowTemplate->inputType, QStringLiteral("Text box"));
    EXPECT_FALSE(form->rowEntities[1].checkedInValue);
    EXPECT_EQ(form->rowEntities[2].rowTemplate->inputType, QStringLiteral("Options picker"));
    EXPECT_EQ(form->rowEntities[2].rowTemplate->options, (QStringList{"Sunny", "Rain"}));
    // The interactor keeps the form as stored, for the screen's "Export PDF".
    EXPECT_EQ(model->interactor->writeModel, form);

    // Without a template, and with no screen at all.
    FakeFormScreen plain(std::nullopt);
    for (FakeFormScreen *screenOrNone : {&plain, static_cast<FakeFormScreen *>(nullptr)}) {
        // Each pass removes the database file and opens a fresh one, so the new form does not meet
        // the first one's id.
        ObjectDatabase::closeThreadConnections();
        QFile::remove(db->filePath());
        db = RealmDBHandler::shared().database();
        auto other = viewModel(screenOrNone);
        other->writeModel = PeloraFormViewModel::Rows{filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "x")};
        ASSERT_FALSE(other->saveForm());
        // With no template name, or with no screen at all, the id starts with PeloraForm.
        EXPECT_EQ(other->formId, QStringLiteral("PeloraForm_05Mar2024_142233"));
        EXPECT_EQ(stored(*other->formId)->rowEntities[0].primaryId, QStringLiteral("PeloraForm_05Mar2024_142233_Site"));
    }
}

TEST_F(PeloraFormViewModelTest, SavingAgainUpdatesTheSameFormAndAnotherNewFormOfTheSameSecondIsKept)
{
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    auto site = filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "Oslo");
    model->writeModel = PeloraFormViewModel::Rows{site};
    ASSERT_FALSE(model->saveForm());
    site->inputType()->setCheckedInValue(QStringLiteral("Bergen"));
    // A second save on the same view model reuses its formId, so the stored form is updated in
    // place and the count stays at 1.
    ASSERT_FALSE(model->saveForm());
    EXPECT_EQ(model->formId, QStringLiteral("Inspection_05Mar2024_142233"));
    EXPECT_EQ(db->count<PeloraFormEntity>(), 1);
    EXPECT_EQ(stored(*model->formId)->rowEntities[0].checkedInValue, QStringLiteral("Bergen"));

    // A second screen saving a new form of the template in the same second.
    auto second = viewModel(&screen);
    second->writeModel = PeloraFormViewModel::Rows{filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "Bodø")};
    ASSERT_FALSE(second->saveForm());
    // A second view model saving the same template in the same second gets the suffix _2, and each
    // of the two forms keeps its own value.
    EXPECT_EQ(second->formId, QStringLiteral("Inspection_05Mar2024_142233_2"));
    EXPECT_EQ(stored(*model->formId)->rowEntities[0].checkedInValue, QStringLiteral("Bergen"));
    EXPECT_EQ(stored(*second->formId)->rowEntities[0].checkedInValue, QStringLiteral("Bodø"));

    // No rows: nothing is stored, and the next save still makes a new form.
    auto empty = viewModel(&screen);
    empty->writeModel = PeloraFormViewModel::Rows{};
    // An empty row list returns no error but stores nothing and leaves formId unset, so the count
    // stays at 2.
    EXPECT_FALSE(empty->saveForm());
    EXPECT_FALSE(empty->formId);
    EXPECT_EQ(db->count<PeloraFormEntity>(), 2);
}

TEST_F(PeloraFormViewModelTest, ANewFormShowsOnlyTheTitledRowsOfKnownKindOfItsTemplateWithTheirMandatoryFlags)
{
    // Of these five template rows, only Site and Weather of Inspection are shown: Name belongs to
    // Audit, Odd has an unknown kind, and Kindless has no kind.
    ASSERT_FALSE(FormBuilderLocalStore().saveAll(
        {templateRow("Site", "Text box", "Inspection", QStringLiteral("Yes")), templateRow("Name", "Text box", "Audit"),
         templateRow("Odd", "Not a kind", "Inspection"),
         templateRow("Weather", "Options picker", "Inspection", std::nullopt, {"Sunny", "Rain"}),
         templateRow("Kindless", std::nullopt, "Inspection")},
        db));
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    // Nothing is published before the first read.
    EXPECT_FALSE(model->passSubject->value());
    model->read();
    // Site keeps its Yes flag, while Weather was saved with no flag and shows none.
    EXPECT_EQ(shown(*model),
              (QList<Shown>{
                  {"Site", PeloraRowInputTypes::SimpleTextField, std::nullopt, "Yes", {}, 0, {}},
                  {"Weather", PeloraRowInputTypes::Picker, std::nullopt, std::nullopt, {"Sunny", "Rain"}, 0, {}},
              }));

    // Untitled rows are never stored as template rows; handed over directly, they are left out too.
    PeloraFormTemplate untitled = templateRow("x", "Text box", "Inspection");
    untitled.title.reset();
    // loadTemplateRows takes rows handed over directly; of these two, only the titled Site row is
    // shown.
    model->loadTemplateRows({untitled, templateRow("Site", "Text box", "Inspection")});
    EXPECT_EQ(shown(*model).size(), 1);

    // A template with no rows gives an empty form; once the screen is gone,
    // only rows without a template would be shown.
    FakeFormScreen other(QStringLiteral("Empty"));
    auto empty = viewModel(&other);
    empty->read();
    // A template with no rows still publishes a value, an empty list.
    ASSERT_TRUE(empty->passSubject->value());
    EXPECT_TRUE(empty->passSubject->value()->isEmpty());
    auto orphan = std::make_unique<FakeFormScreen>(QStringLiteral("Inspection"));
    auto gone = viewModel(orphan.get());
    // The screen is destroyed before read, so the view model can no longer get Inspection from it
    // and finds no rows.
    orphan.reset();
    gone->read();
    EXPECT_TRUE(gone->passSubject->value()->isEmpty());
}

TEST_F(PeloraFormViewModelTest, AReopenedFormShowsItsValuesPicturesAndVideoAndItsTemplatesMandatoryRows)
{
    ASSERT_FALSE(FormBuilderLocalStore().saveAll({templateRow("Site", "Text box", "Inspection", "Yes")}, db));
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    model->read();
    // Starts from the template's Site row, fills it in, then appends picture, video and signature
    // rows by hand.
    auto rows = *model->passSubject->value();
    rows[0]->inputType()->setCheckedInValue(QStringLiteral("Oslo"));
    auto photo = filledRow(PeloraRowInputTypes::ImagePicker, "Photo", "Image added");
    photo->inputType()->setImageAttachments(QList<QImage>{picture(Qt::red), picture(Qt::blue)});
    auto video = filledRow(PeloraRowInputTypes::VideoPicker, "Clip", "Video attached");
    // The video data is stored as the text given here.
    video->inputType()->setVideoData(QStringLiteral("AAAAGGZ0eXBtcDQy"));
    auto signature = filledRow(PeloraRowInputTypes::Signature, "Signed", std::nullopt);
    signature->inputType()->setImage(picture(Qt::green));
    rows << photo << video << signature;
    model->writeModel = rows;
    ASSERT_FALSE(model->saveForm());

    // This screen knows no template; only formId is set before read.
    FakeFormScreen reopened(std::nullopt);
    auto again = viewModel(&reopened);
    again->formId = model->formId;
    again->read();
    // Site is mandatory as its template row says; the rows the template does
    // not hold are not.
    EXPECT_EQ(shown(*again),
              (QList<Shown>{
                  {"Site", PeloraRowInputTypes::SimpleTextField, "Oslo", "Yes", {}, 0, {}},
                  {"Photo", PeloraRowInputTypes::ImagePicker, "Image added", "No", {}, 2, {}},
                  {"Clip", PeloraRowInputTypes::VideoPicker, "Video attached", "No", {}, 0, "AAAAGGZ0eXBtcDQy"},
              }));
    // The row header shows the same flag as the row's input.
    EXPECT_EQ(again->passSubject->value()->at(0)->rowHeader()->isMandatory(), QStringLiteral("Yes"));
    // The stored copies keep no flag: the stored format is as it was.
    EXPECT_FALSE(stored(*model->formId)->rowEntities[0].rowTemplate->isMandatory);
    // Reading the saved form tells the screen which template it came from.
    EXPECT_EQ(reopened.formTemplate(), QStringLiteral("Inspection"));
    // The name of the reopened form is taken from its stored form id.
    EXPECT_EQ(again->formName, model->formId);
    // The signature has no kind title: stored, but not shown again.
    EXPECT_EQ(stored(*model->formId)->rowEntities.size(), 4);

    // A picture that no longer decodes is left out; a form that is not stored shows nothing new.
    PeloraFormEntity form = *stored(*model->formId);
    // Photo is the second stored row, after Site. Its first picture's bytes are overwritten and
    // the form is written back directly.
    form.rowEntities[1].rowTemplate->imageAttachments[0] = QByteArray("not a picture");
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(form); }));
    again->read();
    // The undecodable picture is dropped, and only the second one is shown.
    EXPECT_EQ(shown(*again)[1].pictures, 1);
    again->formId = QStringLiteral("Unknown");
    again->read();
    // An unknown id publishes nothing new, so the three rows of the last read stay.
    EXPECT_EQ(shown(*again).size(), 3);
}

// The flag a reopened row shows is its template row's as it is now.
TEST_F(PeloraFormViewModelTest, AReopenedRowIsMandatoryAsItsTemplateRowIsNow)
{
    // The same title in another template, kept under this row's key: the
    // store never writes it so, but a database written elsewhere may hold it.
    PeloraFormTemplate misfiled = templateRow("Site", "Text box", "Audit", "Yes");
    misfiled.primaryId = RecordKeys::templateRowKey("Site", "Inspection");
    const struct {
        const char *name;
        std::optional<QList<PeloraFormTemplate>> templateNow; // none: as saved
        QString shown;
        bool storedAsIs = false; // written straight into the database, under the key it has
    } cases[] = {
        {"as saved", std::nullopt, "Yes"},
        {"made optional since", QList<PeloraFormTemplate>{templateRow("Site", "Text box", "Inspection", "No")}, "No"},
        {"row deleted since", QList<PeloraFormTemplate>{}, "No"},
        {"a row of another template of the same title",
         QList<PeloraFormTemplate>{templateRow("Site", "Text box", "Audit", "Yes")}, "No"},
        {"a row of another template of the same title under this row's key", QList<PeloraFormTemplate>{misfiled}, "No",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a clean Inspection template whose Site row is mandatory. Audit is
        // cleared too, so nothing carries over from an earlier case.
        ASSERT_FALSE(FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Inspection")));
        ASSERT_FALSE(FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Audit")));
        ASSERT_FALSE(FormBuilderLocalStore().saveAll({templateRow("Site", "Text box", "Inspection", "Yes")}, db));
        FakeFormScreen screen(QStringLiteral("Inspection"));
        auto model = viewModel(&screen);
        model->read();
        model->writeModel = *model->passSubject->value();
        // The form is saved from the template's own rows, so its Site row is mandatory when saved.
        ASSERT_FALSE(model->saveForm());
        // templateNow then replaces the Inspection template: through the store, written straight
        // into the database for storedAsIs, or left empty when the row is deleted.
        if (c.templateNow) {
            ASSERT_FALSE(FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Inspection")));
            if (c.storedAsIs) {
                ASSERT_FALSE(db->write([&](WriteTransaction &t) {
                    for (const PeloraFormTemplate &row : *c.templateNow)
                        t.add(row);
                }));
            } else if (!c.templateNow->isEmpty()) {
                ASSERT_FALSE(FormBuilderLocalStore().saveAll(*c.templateNow, db));
            }
        }
        FakeFormScreen reopened(std::nullopt);
        auto again = viewModel(&reopened);
        again->formId = model->formId;
        again->read();
        ASSERT_EQ(shown(*again).size(), 1);
        // The flag shown follows the template row as it is now, matched by template name as well
        // as by key. A row of another template never lends its flag, not even when it is stored
        // under this row's key.
        EXPECT_EQ(again->passSubject->value()->at(0)->inputType()->isMandatory(), c.shown);
        EXPECT_EQ(again->passSubject->value()->at(0)->rowHeader()->isMandatory(), c.shown);
    }
    // Audit rows are cleared after the loop; EXPECT_FALSE means the delete returned no error.
    EXPECT_FALSE(FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Audit")));
}

TEST_F(PeloraFormViewModelTest, AFailedSaveIsReportedAndLeavesTheStoredFormAsItWas)
{
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    auto site = filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "Oslo");
    auto notes = filledRow(PeloraRowInputTypes::InfiniteText, "Notes", "Windy");
    model->writeModel = PeloraFormViewModel::Rows{site, notes};
    ASSERT_FALSE(model->saveForm());
    // The stored form as it was, to compare against after the failed save.
    const PeloraFormEntity before = *stored(*model->formId);

    // The second row cannot be written: the whole save must fail, the first row included.
    rawSql("CREATE TRIGGER refuse BEFORE UPDATE ON \"PeloraFormRowEntity\" WHEN new.\"checkedInValue\"='Calm' "
           "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END");
    site->inputType()->setCheckedInValue(QStringLiteral("Bergen"));
    notes->inputType()->setCheckedInValue(QStringLiteral("Calm"));
    const auto error = model->saveForm();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
    // The returned error is also kept as lastSaveError, and formId stays as it was.
    EXPECT_EQ(model->lastSaveError(), error);
    // The stored form must equal before, so the Bergen change to Site must not be stored either.
    EXPECT_EQ(stored(*model->formId), before);
    EXPECT_EQ(model->formId, before.formId);

    // A new form that cannot be stored keeps no id.
    rawSql("CREATE TRIGGER refuseNew BEFORE INSERT ON \"PeloraFormEntity\" BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto fresh = viewModel(&screen);
    fresh->writeModel = PeloraFormViewModel::Rows{filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "x")};
    // saveForm returns the error, so EXPECT_TRUE means it failed. The count of 1 is the first form
    // alone.
    EXPECT_TRUE(fresh->saveForm());
    EXPECT_FALSE(fresh->formId);
    EXPECT_EQ(db->count<PeloraFormEntity>(), 1);
}

TEST_F(PeloraFormViewModelTest, AnUnchangedPictureKeepsItsStoredBytesAcrossSaves)
{
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    auto photo = filledRow(PeloraRowInputTypes::ImagePicker, "Photo", "Image added");
    photo->inputType()->setImageAttachments(QList<QImage>{picture(Qt::red)});
    model->writeModel = PeloraFormViewModel::Rows{photo};
    ASSERT_FALSE(model->saveForm());
    // The bytes of the first save must decode to a picture.
    const QByteArray first = stored(*model->formId)->rowEntities[0].rowTemplate->imageAttachments.value(0);
    ASSERT_FALSE(QImage::fromData(first).isNull());
    // Encoding the decoded picture again would lose more of it: other bytes.
    QByteArray reencoded;
    QBuffer buffer(&reencoded);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(first).save(&buffer, "JPG", 50);
    // Encoding the decoded picture again as JPG at quality 50 gives other bytes. So if a later
    // save encoded the picture again, the byte comparisons below would notice.
    ASSERT_NE(reencoded, first);

    ASSERT_FALSE(model->saveForm());
    // A save without changes keeps the stored bytes exactly.
    EXPECT_EQ(stored(*model->formId)->rowEntities[0].rowTemplate->imageAttachments.value(0), first);

    // Reopened in another screen and saved again, twice.
    auto again = viewModel(&screen);
    again->formId = model->formId;
    again->read();
    // A second view model reopens the form and saves the rows it read, twice, and the stored bytes
    // must still not change.
    again->writeModel = again->passSubject->value();
    ASSERT_FALSE(again->saveForm());
    ASSERT_FALSE(again->saveForm());
    EXPECT_EQ(stored(*model->formId)->rowEntities[0].rowTemplate->imageAttachments.value(0), first);

    // A changed picture is encoded anew.
    QImage changed = again->writeModel->at(0)->inputType()->imageAttachments()->at(0);
    // Turning the pixel at 0,0 white counts as a change, so the picture is encoded anew and its
    // bytes differ.
    changed.setPixelColor(0, 0, Qt::white);
    again->writeModel->at(0)->inputType()->setImageAttachments(QList<QImage>{changed});
    ASSERT_FALSE(again->saveForm());
    EXPECT_NE(stored(*model->formId)->rowEntities[0].rowTemplate->imageAttachments.value(0), first);
}

TEST_F(PeloraFormViewModelTest, DeleteRemovesTheFormWithItsRowsAndPublishesNothing)
{
    FakeFormScreen screen(QStringLiteral("Inspection"));
    auto model = viewModel(&screen);
    model->writeModel = PeloraFormViewModel::Rows{filledRow(PeloraRowInputTypes::SimpleTextField, "Site", "Oslo")};
    ASSERT_FALSE(model->saveForm());
    const auto shownBefore = model->passSubject->value();
    model->deleteModelId = model->formId;
    model->remove();
    // Delete removes the form, its rows and their template copies, leaving all three tables empty.
    EXPECT_EQ(db->count<PeloraFormEntity>(), 0);
    EXPECT_EQ(db->count<PeloraFormRowEntity>(), 0);
    EXPECT_EQ(db->count<PeloraFormTemplate>(), 0);
    // passSubject keeps the value it had before, so delete publishes nothing.
    EXPECT_EQ(model->passSubject->value().has_value(), shownBefore.has_value());
}

TEST(ProgressHelper, IsTheShareOfRowsWithAValueASpaceIncluded)
{
    auto row = [](std::optional<QString> value) {
        PeloraFormRowEntity r;
        r.checkedInValue = std::move(value);
        return r;
    };
    // progress is the share of rows whose value is present and not empty; a single space counts.
    // One row of two gives 0.5, three of four give 0.75, and no list or an empty list gives 0.
    const struct {
        std::optional<QList<PeloraFormRowEntity>> rows;
        double progress;
    } cases[] = {
        {std::nullopt, 0.0},
        {QList<PeloraFormRowEntity>{}, 0.0},
        {QList<PeloraFormRowEntity>{row("Oslo"), row(std::nullopt)}, 0.5},
        {QList<PeloraFormRowEntity>{row(" "), row(QString(""))}, 0.5},
        {QList<PeloraFormRowEntity>{row("a"), row("b"), row("c"), row(std::nullopt)}, 0.75},
    };
    for (const auto &c : cases) {
        // formsRowTemplate is static state read by progress(), so it is reset after the loop and
        // later tests start with none.
        ProgressHelper::formsRowTemplate = c.rows;
        EXPECT_DOUBLE_EQ(ProgressHelper::progress(), c.progress);
    }
    ProgressHelper::formsRowTemplate.reset();
}

} // namespace
