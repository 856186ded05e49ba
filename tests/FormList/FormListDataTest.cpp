// The forms list's data path: rows from the saved forms (name, progress,
// template filter) and the operations on one form, through the view model
// and interactor the screen uses.
#include "FormListTestSupport.h"
#include "PeloraFormListViewModel.h"

#include <QDir>
#include <QFile>

using namespace formlist;

namespace {

// The screen as the view model sees it.
class FakeListView : public PeloraFormListView {
public:
    // The template name given here is the view model's filter: a name keeps only that template's
    // forms, and nullopt keeps every form, as TheTemplateFilterIsExact shows.
    explicit FakeListView(std::optional<QString> templateName) : m_templateName(std::move(templateName)) {}
    std::optional<QString> templateName() const override { return m_templateName; }

private:
    std::optional<QString> m_templateName;
};

// A view model over a view of that template, and the rows it sent last.
struct ListReader {
    // The model gets a raw pointer to the view, which this reader owns. Members are destroyed in
    // reverse order of declaration, so the subscription and then the model go before the view they
    // use.
    explicit ListReader(const std::optional<QString> &templateName)
        : view(new FakeListView(templateName)), model(std::make_shared<PeloraFormListViewModel>(view.get()))
    {
        // A send without rows is skipped. A send holding an empty list still counts, which lets a
        // test tell an empty result apart from no send at all.
        subscription = model->passSubject->sink([this](const std::optional<PeloraFormListViewModel::Rows> &rows) {
            if (rows) {
                sent = *rows;
                ++sends;
            }
        });
    }
    // This returns whatever the sink stored last. It reflects this read only if the model sends
    // before executeRead returns, which the tests checking sends right after a read rely on.
    PeloraFormListViewModel::Rows read()
    {
        model->executeRead();
        return sent;
    }
    // Each row's name holds the form's id, not its display name, so this gives ids in the order
    // sent: newest first.
    QStringList ids()
    {
        QStringList list;
        for (const Tavrix::ListUIModelPtr &row : read())
            list.append(*row->name);
        return list;
    }
    // Every call reads again. The result is nullptr when no row has that id, so callers assert on
    // it before dereferencing.
    Tavrix::ListUIModelPtr row(const QString &id)
    {
        for (const Tavrix::ListUIModelPtr &row : read()) {
            if (row->name == id)
                return row;
        }
        return nullptr;
    }

    std::unique_ptr<FakeListView> view;
    std::shared_ptr<PeloraFormListViewModel> model;
    PeloraFormListViewModel::Rows sent;
    // This counts sends that carried rows, including empty ones.
    int sends = 0;
    std::optional<Cancellable> subscription;
};

// Each test gets its own temporary root and console capture. TearDown closes this thread's
// database connections before those members are destroyed.
class FormListData : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
    ConsoleLog::Capture console;
};

} // namespace

// Progress is the number of rows holding a value over the number of rows. A single space counts as
// a value; a null string or nullopt does not. For example, three_of_four has x, y and " " against
// one null, so 3/4 = 0.75. No rows gives 0.0 rather than a division by zero.
TEST_F(FormListData, ProgressIsTheShareOfRowsWithAValue)
{
    const struct {
        const char *id;
        Values values;
        double progress;
    } cases[] = {
        {"three_of_four",
         {{"A", QStringLiteral("x")}, {"B", QStringLiteral("y")}, {"C", QStringLiteral(" ")}, {"D", QString()}},
         0.75},
        {"absent_is_empty", {{"A", QStringLiteral("x")}, {"B", std::nullopt}}, 0.5},
        {"no_rows", {}, 0.0},
        {"all_filled", {{"A", QStringLiteral("x")}}, 1.0},
    };
    // All cases share template "T", so one reader lists them all.
    for (const auto &c : cases)
        storeForm(c.id, QStringLiteral("Form %1").arg(c.id), QStringLiteral("T"), c.values);
    ListReader reader(QStringLiteral("T"));
    for (const auto &c : cases) {
        const Tavrix::ListUIModelPtr row = reader.row(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        // value_or(-1) makes a missing progress fail against every expected value, since each
        // expected value lies between 0 and 1.
        EXPECT_DOUBLE_EQ(row->progress.value_or(-1), c.progress) << c.id;
    }
}

TEST_F(FormListData, RowsCarryIdNameAndProgressOnlyNewestFirst)
{
    storeForm("F1", QStringLiteral("Site visit"), QStringLiteral("T"), {{"Form name", QStringLiteral("Site visit")}});
    // F2 is stored after F1, so it must come first.
    storeForm("F2", std::nullopt, QStringLiteral("T"));
    ListReader reader(QStringLiteral("T"));
    const PeloraFormListViewModel::Rows rows = reader.read();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->name, "F2");
    // A form without a name shows its id.
    EXPECT_EQ(rows[0]->formName, "F2");
    EXPECT_EQ(rows[1]->name, "F1");
    EXPECT_EQ(rows[1]->formName, "Site visit");
    for (const Tavrix::ListUIModelPtr &row : rows) {
        EXPECT_EQ(row->inputType, QString());
        // Only id, name and progress are set; every other row field stays empty.
        EXPECT_FALSE(row->templateName || row->options || row->primaryId || row->isMandatory);
    }
    // Every form of the read is kept, whatever the template.
    ASSERT_TRUE(reader.model->readModel);
    EXPECT_EQ(reader.model->readModel->size(), 2);
}

TEST_F(FormListData, TheTemplateFilterIsExact)
{
    storeForm("T_1", QStringLiteral("a"), QStringLiteral("T"));
    storeForm("Tcopy_1", QStringLiteral("b"), QStringLiteral("T copy"));
    storeForm("t_1", QStringLiteral("c"), QStringLiteral("t"));
    storeForm("none_1", QStringLiteral("d"), std::nullopt);
    // The match is whole and case-sensitive: "T copy" and "t" are not "T".
    EXPECT_EQ(ListReader(QStringLiteral("T")).ids(), QStringList({"T_1"}));
    // With no filter, every form comes back newest first.
    EXPECT_EQ(ListReader(std::nullopt).ids(), QStringList({"none_1", "t_1", "Tcopy_1", "T_1"}));
    // No forms of the template: an empty list is sent all the same.
    ListReader empty(QStringLiteral("U"));
    EXPECT_TRUE(empty.read().isEmpty());
    EXPECT_EQ(empty.sends, 1);
}

TEST_F(FormListData, DeleteRemovesTheFormAndItsOldSinglePDF)
{
    storeForm("F", QStringLiteral("One"), QStringLiteral("T"), {{"A", QStringLiteral("x")}});
    storeForm("G", QStringLiteral("Two"), QStringLiteral("T"), {{"A", QStringLiteral("y")}});
    const QString pdf = AppPaths::documents() + QStringLiteral("/F.pdf");
    const QString otherPDF = AppPaths::documents() + QStringLiteral("/PDF/T/F.pdf");
    for (const QString &path : {pdf, otherPDF}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ListReader reader(QStringLiteral("T"));
    reader.read();
    // The id to delete is set as a field before the call; nullopt from deleteForm means no error.
    reader.model->deleteModelId = QStringLiteral("F");
    EXPECT_EQ(reader.model->deleteForm(), std::nullopt);
    // Only the flat file documents()/<id>.pdf goes with the form.
    EXPECT_FALSE(QFile::exists(pdf));
    // The PDF folder tree is not the list's.
    EXPECT_TRUE(QFile::exists(otherPDF));
    EXPECT_EQ(reader.ids(), QStringList({"G"}));
    EXPECT_FALSE(storedForm("F"));

    // No old PDF: the form goes all the same.
    reader.model->deleteModelId = QStringLiteral("G");
    EXPECT_EQ(reader.model->deleteForm(), std::nullopt);
    EXPECT_TRUE(reader.ids().isEmpty());
}

TEST_F(FormListData, CopiesGetTheirOwnIdsAlsoWithinOneSecond)
{
    storeForm("Visit_1", QStringLiteral("Site visit"), QStringLiteral("Visit"),
              {{"Form name", QStringLiteral("Site visit")}, {"Notes", QStringLiteral("dry")}});
    ListReader reader(QStringLiteral("Visit"));
    reader.read();
    // The three copies are made back to back, so they likely fall within one second; their ids
    // must still differ.
    for (int i = 0; i < 3; ++i) {
        reader.model->formIdToCopy = QStringLiteral("Visit_1");
        EXPECT_EQ(reader.model->copyForm(), std::nullopt);
    }
    const QStringList ids = reader.ids();
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4) << ids.join(", ").toStdString();
    // Newest first, the three copies come before the source, which is last.
    for (const QString &id : ids.mid(0, 3)) {
        EXPECT_TRUE(id.startsWith("Visit_")) << id.toStdString();
        // A copy is named after its id and keeps the values.
        EXPECT_EQ(reader.row(id)->formName, id);
        const std::optional<PeloraFormEntity> copy = storedForm(id);
        ASSERT_TRUE(copy);
        ASSERT_EQ(copy->rowEntities.size(), 2);
        // The second row is "Notes", whose value the copy keeps.
        EXPECT_EQ(copy->rowEntities[1].checkedInValue, "dry");
    }
    // The source is unchanged.
    EXPECT_EQ(reader.row("Visit_1")->formName, "Site visit");
}

TEST_F(FormListData, RenameChangesTheNameWithoutBlanksAroundAndTheFormNameRowOnly)
{
    storeForm("F", QStringLiteral("Old"), QStringLiteral("T"),
              {{"Inspector", QStringLiteral("Ada")}, {"Form name", QStringLiteral("Old")}});
    ListReader reader(QStringLiteral("T"));
    reader.read();
    reader.model->updateModelId = QStringLiteral("F");
    // Leading and trailing blanks are trimmed before the name is stored; only the "Form name" row
    // takes the new name.
    reader.model->updatedName = QStringLiteral("  New name ");
    EXPECT_EQ(reader.model->renameForm(), std::nullopt);
    const Tavrix::ListUIModelPtr row = reader.row("F");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->formName, "New name");
    const std::optional<PeloraFormEntity> form = storedForm("F");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->rowEntities[0].checkedInValue, "Ada");
    EXPECT_EQ(form->rowEntities[1].checkedInValue, "New name");

    // Blanks name nothing; a name that cannot become a file name is refused,
    // with its reason.
    for (const QString &bad :
         {QString(), QStringLiteral("   "), QStringLiteral("\t "), QStringLiteral("a/b"), QStringLiteral("..")}) {
        reader.model->updatedName = bad;
        // Each refused name returns invalidName with a non-empty reason and leaves the stored name
        // as it was, as the check after the loop confirms.
        const std::optional<DatabaseError> error = reader.model->renameForm();
        ASSERT_TRUE(error) << bad.toStdString();
        EXPECT_EQ(error->code(), DatabaseError::Code::invalidName);
        EXPECT_FALSE(error->reason().isEmpty());
    }
    EXPECT_EQ(reader.row("F")->formName, "New name");

    // Nothing to rename without a name or an id.
    reader.model->updatedName.reset();
    // With no name set, renameForm does nothing and reports no error.
    EXPECT_EQ(reader.model->renameForm(), std::nullopt);
}

TEST_F(FormListData, ARecordListOfAnotherKindIsIgnored)
{
    storeForm("F", QStringLiteral("One"), QStringLiteral("T"));
    ListReader reader(QStringLiteral("T"));
    reader.read();
    ASSERT_EQ(reader.sends, 1);
    // A list entry together with a template record: the list holds one record of the right kind
    // and one of another.
    QList<CodableRecord> mixed = CodableRecord::list(QList<PeloraFormListEntry>{PeloraFormListEntry{}});
    PeloraFormTemplate other;
    other.title = QStringLiteral("x");
    mixed.append(CodableRecord(other));
    // This sends straight through the interactor's subject, bypassing a read. The unchanged send
    // count and readModel show that the whole mixed list is ignored, not only its odd record.
    reader.model->interactor->passSubject->send(mixed);
    EXPECT_EQ(reader.sends, 1);
    EXPECT_EQ(reader.model->readModel->size(), 1);
}
