/*
 * Tests FormBuilderViewModel against RecordingBuilderView and a real store. save puts records into
 * writeModel, runs executeWrite and reports didStoreRow, while setTemplateId reads a stored row
 * back onto the view. Each record is tagged with a builder row title from Constants, so tests
 * describe the screen as (row title, value) pairs. Refusals are checked through the alert titles
 * the view collects and through what the store holds afterwards.
 */
#include "FormBuilderViewModel.h"
#include "BuilderDataSupport.h"

using namespace builderdata;

namespace {

// These are the row titles the builder screen uses. A record's title says which screen row its
// value came from.
const QString title = Constants::BuilderRows::rowTitle();
const QString mandatory = Constants::BuilderRows::isMandatory();
const QString kind = Constants::BuilderRows::inputType();
const QString options = Constants::BuilderRows::options();

class FormBuilderViewModelTest : public BuilderDataTest {
protected:
    // Saves the records as the screen does; true when stored.
    bool save(const QList<FormBuilderModel> &values)
    {
        model.writeModel = values;
        model.executeWrite();
        return model.didStoreRow();
    }

    RecordingBuilderView view;
    // Members are initialised in order, so view exists before the view model is given its address.
    FormBuilderViewModel model{&view};
};

TEST_F(FormBuilderViewModelTest, StoresANewRowUnderItsTitleAndTemplate)
{
    // Title, mandatory and kind are enough for a text box. The key is built from the title and
    // then the template name, and options stay empty.
    ASSERT_TRUE(save(records("Visit", {{title, "Name"}, {mandatory, "Yes"}, {kind, "Text box"}})));
    ASSERT_EQ(stored().size(), 1);
    const PeloraFormTemplate row = stored().first();
    EXPECT_EQ(row.primaryId, "PeloraTemplate_Name_Visit");
    EXPECT_EQ(row.title, "Name");
    EXPECT_EQ(row.templateName, "Visit");
    EXPECT_EQ(row.inputType, "Text box");
    EXPECT_EQ(row.isMandatory, "Yes");
    EXPECT_TRUE(row.options.isEmpty());
    EXPECT_TRUE(view.alerts.isEmpty());
}

// Example: " , a , ,b ," splits into " ", " a ", " ", "b " and "". Trimming then leaves "a" and
// "b" once the empty pieces are dropped.
TEST_F(FormBuilderViewModelTest, OptionsAreSplitOnCommasTrimmedAndEmptyOnesDropped)
{
    const struct {
        QString typed;
        QStringList stored;
    } cases[] = {
        {"Lorem, Ipsium", {"Lorem", "Ipsium"}},
        {"a,,b", {"a", "b"}},
        {"a,b,", {"a", "b"}},
        {" x ", {"x"}},
        {" , a , ,b ,", {"a", "b"}},
        {"New York, Los Angeles", {"New York", "Los Angeles"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case gets its own title, so rows in the same template do not clash as duplicates.
        const QString rowTitle = QStringLiteral("Choice %1").arg(++n);
        ASSERT_TRUE(save(records(
            "Visit", {{title, rowTitle}, {mandatory, "No"}, {kind, "Multi options picker"}, {options, c.typed}})));
        EXPECT_EQ(FormBuilderLocalStore().fetch(RecordKeys::templateRowKey(rowTitle, "Visit"))->options, c.stored);
    }
}

TEST_F(FormBuilderViewModelTest, OptionsOfOtherKindsAreNotStored)
{
    // A "Text box" row drops the options it was handed.
    ASSERT_TRUE(save(records("Visit", {{title, "Name"}, {kind, "Text box"}, {options, "a,b"}})));
    EXPECT_TRUE(stored().first().options.isEmpty());
}

// Every case must raise exactly "Template Incomplete" and store nothing. A missing or blank title,
// a missing kind, a choice kind without at least one non-blank option, and an empty record list
// all count as incomplete.
TEST_F(FormBuilderViewModelTest, AnIncompleteRowIsRefusedWithTheAlertAndStoresNothing)
{
    const struct {
        const char *why;
        QList<FormBuilderModel> values;
    } cases[] = {
        {"no title", records("Visit", {{mandatory, "No"}, {kind, "Text box"}})},
        {"title never typed", records("Visit", {{title, std::nullopt}, {kind, "Text box"}})},
        {"title erased", records("Visit", {{title, ""}, {kind, "Text box"}})},
        {"title of blanks", records("Visit", {{title, "   "}, {kind, "Text box"}})},
        {"no kind", records("Visit", {{title, "Name"}, {mandatory, "No"}})},
        {"choice without Options row", records("Visit", {{title, "Name"}, {kind, "Options picker"}})},
        {"choice with options erased", records("Visit", {{title, "Name"}, {kind, "Options picker"}, {options, ""}})},
        {"choice with commas and blanks only",
         records("Visit", {{title, "Name"}, {kind, "Options picker"}, {options, " , ,"}})},
        {"choice with blank options",
         records("Visit", {{title, "Name"}, {kind, "Multi options picker"}, {options, "  "}})},
        {"no records", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // alerts is cleared for each case, or the comparison would see alerts from earlier cases.
        view.alerts.clear();
        EXPECT_FALSE(save(c.values));
        EXPECT_EQ(view.alerts, QStringList{"Template Incomplete"});
        EXPECT_TRUE(stored().isEmpty());
    }
}

TEST_F(FormBuilderViewModelTest, ADuplicateTitleIsToldAndChangesNothing)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});

    // A new row under a title the template has.
    EXPECT_FALSE(save(records("Visit", {{title, "Name"}, {mandatory, "Yes"}, {kind, "Number box"}})));
    EXPECT_EQ(view.alerts, QStringList{"Row title already used"});
    EXPECT_TRUE(view.lastMessage.contains("“Name”"));

    // An edited row renamed onto another row's title.
    view.alerts.clear();
    // Once Date is loaded, saving it under the title Name is a rename onto an existing row. It is
    // refused, and both stored rows stay as they were.
    model.setTemplateId(QStringLiteral("PeloraTemplate_Date_Visit"));
    EXPECT_FALSE(save(records("Visit", {{title, "Name"}, {mandatory, "No"}, {kind, "Text box"}})));
    EXPECT_EQ(view.alerts, QStringList{"Row title already used"});
    EXPECT_EQ(stored(), (QList<PeloraFormTemplate>{templateRow("Name", "Visit"), templateRow("Date", "Visit")}));

    // The same title in another template is another row.
    EXPECT_TRUE(save(records("Trip", {{title, "Name"}, {kind, "Text box"}})));
}

TEST_F(FormBuilderViewModelTest, ATemplateNameTheStoreRefusesIsTold)
{
    // The store refuses "a/b" as a template name, which is shown as "Invalid template name".
    // Records without any template name give "Row not saved" instead.
    EXPECT_FALSE(save(records("a/b", {{title, "Name"}, {kind, "Text box"}})));
    EXPECT_EQ(view.alerts, QStringList{"Invalid template name"});
    view.alerts.clear();
    // A screen opened without a template name.
    QList<FormBuilderModel> values = records("x", {{title, "Name"}, {kind, "Text box"}});
    for (FormBuilderModel &v : values)
        v.templateName.reset();
    EXPECT_FALSE(save(values));
    EXPECT_EQ(view.alerts, QStringList{"Row not saved"});
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FormBuilderViewModelTest, ReadingARowFillsTheScreenAndHasItRebuildTheForm)
{
    // Stored options reach the view exactly as stored, blanks included. Reading rebuilds the form
    // once and remembers the key in existingPrimaryId.
    store({templateRow("Colour", "Visit", "Options picker", {"red", " blue", ""})});
    model.setTemplateId(QStringLiteral("PeloraTemplate_Colour_Visit"));

    EXPECT_EQ(view.value(0), "Colour");
    EXPECT_EQ(view.value(1), "No");
    EXPECT_EQ(view.value(2), "Options picker");
    EXPECT_EQ(view.arrOptions, (QStringList{"red", " blue", ""}));
    EXPECT_EQ(view.templateName, "Visit");
    EXPECT_EQ(view.formsMade, 1);
    EXPECT_EQ(model.existingPrimaryId, "PeloraTemplate_Colour_Visit");
}

TEST_F(FormBuilderViewModelTest, ARowReadWithoutValuesFillsDefaultsAndOnlyChoiceKindsGiveOptions)
{
    // A row holding only a key and options shows "" for title and kind and "No" for mandatory.
    // Options and template name stay absent because no choice kind is set.
    PeloraFormTemplate bare;
    bare.primaryId = QStringLiteral("PeloraTemplate_bare");
    bare.options = {"x"};
    store({bare});
    model.setTemplateId(bare.primaryId);
    EXPECT_EQ(view.value(0), "");
    EXPECT_EQ(view.value(1), "No");
    EXPECT_EQ(view.value(2), "");
    EXPECT_FALSE(view.arrOptions);
    EXPECT_FALSE(view.templateName);
}

TEST_F(FormBuilderViewModelTest, AKeyNoLongerStoredLeavesTheScreenAsItIs)
{
    // An unknown key rebuilds nothing, sets no value on the view's rows, and leaves
    // existingPrimaryId absent.
    model.setTemplateId(QStringLiteral("PeloraTemplate_Gone_Visit"));
    EXPECT_EQ(view.formsMade, 0);
    EXPECT_FALSE(view.value(0));
    EXPECT_FALSE(model.existingPrimaryId);
}

TEST_F(FormBuilderViewModelTest, AnEditedTitleMovesTheRowToItsNewKey)
{
    store({templateRow("A", "Visit"), templateRow("Name", "Visit"), templateRow("C", "Visit")});
    model.setTemplateId(QStringLiteral("PeloraTemplate_Name_Visit"));
    // Saving a loaded row under a new title stores it under the new key and removes the old one,
    // so the count stays at three.
    ASSERT_TRUE(save(records("Visit", {{title, "Full name"}, {mandatory, "Yes"}, {kind, "Text box"}})));
    const QStringList keys = storedKeys();
    EXPECT_EQ(keys.size(), 3);
    EXPECT_TRUE(keys.contains("PeloraTemplate_Full name_Visit"));
    EXPECT_FALSE(keys.contains("PeloraTemplate_Name_Visit"));
}

TEST_F(FormBuilderViewModelTest, AnUnchangedChoiceRowKeepsItsOptionsWithoutBlanks)
{
    const QStringList kept{"red", "blue"};
    store({templateRow("Colour", "Visit", "Multi options picker", kept)});
    model.setTemplateId(QStringLiteral("PeloraTemplate_Colour_Visit"));
    // The "Options" row shows them joined, and hands back the list it was opened with.
    QList<FormBuilderModel> values =
        records("Visit", {{title, "Colour"}, {mandatory, "No"}, {kind, "Multi options picker"}, {options, "red,blue"}});
    // The Options record carries the list it was opened with besides its joined text. Here they
    // agree, so the stored options equal kept.
    values.last().options = kept;
    ASSERT_TRUE(save(values));
    EXPECT_EQ(stored(), (QList<PeloraFormTemplate>{templateRow("Colour", "Visit", "Multi options picker", kept)}));

    // Options stored with blanks before are saved again without them.
    store({templateRow("Colour", "Visit", "Multi options picker", {"red", " blue", ""})});
    // The typed text "red, blue," and the opened list both hold blanks, and the row is saved again
    // as just "red" and "blue".
    values.last().checkedInValue = QStringLiteral("red, blue,");
    values.last().options = QStringList{"red", " blue", ""};
    ASSERT_TRUE(save(values));
    EXPECT_EQ(stored(), (QList<PeloraFormTemplate>{templateRow("Colour", "Visit", "Multi options picker", kept)}));
}

TEST_F(FormBuilderViewModelTest, StoredOptionsHoldingACommaAreNotSplitSilently)
{
    // The typed text is the opened list joined with commas, and one option itself holds a comma.
    // The save is refused with "Options cannot contain commas", names that option, and leaves the
    // stored options unchanged.
    const QStringList imported{"Red, dark", "Blue"};
    store({templateRow("Colour", "Visit", "Options picker", imported)});
    model.setTemplateId(QStringLiteral("PeloraTemplate_Colour_Visit"));
    QList<FormBuilderModel> values = records(
        "Visit", {{title, "Colour"}, {mandatory, "Yes"}, {kind, "Options picker"}, {options, "Red, dark,Blue"}});
    values.last().options = imported;
    EXPECT_FALSE(save(values));
    EXPECT_EQ(view.alerts, QStringList{"Options cannot contain commas"});
    EXPECT_TRUE(view.lastMessage.contains("“Red, dark”"));
    EXPECT_EQ(stored().first().options, imported);

    // Rewritten by the person, the text is what they mean.
    values.last().checkedInValue = QStringLiteral("Red dark,Blue");
    ASSERT_TRUE(save(values));
    EXPECT_EQ(stored().first().options, (QStringList{"Red dark", "Blue"}));
}

TEST_F(FormBuilderViewModelTest, TellsWhetherTheRowReadIsAVideoRow)
{
    // editsVideoRow is false before any row is read and true after an "Add video" row is read. A
    // second view model reading another row answers false.
    store({templateRow("Clip", "Visit", "Add video"), templateRow("Name", "Visit")});
    EXPECT_FALSE(model.editsVideoRow());
    model.setTemplateId(QStringLiteral("PeloraTemplate_Clip_Visit"));
    EXPECT_TRUE(model.editsVideoRow());
    FormBuilderViewModel other(&view);
    other.setTemplateId(QStringLiteral("PeloraTemplate_Name_Visit"));
    EXPECT_FALSE(other.editsVideoRow());
}

TEST_F(FormBuilderViewModelTest, AViewModelWithoutItsScreenStillStoresAndReads)
{
    // The view is deleted before use, yet the view model is still expected to read the row's key
    // and to refuse a write whose title is erased.
    auto *gone = new RecordingBuilderView;
    FormBuilderViewModel orphan(gone);
    delete gone;
    store({templateRow("Name", "Visit")});
    orphan.setTemplateId(QStringLiteral("PeloraTemplate_Name_Visit"));
    EXPECT_EQ(orphan.existingPrimaryId, "PeloraTemplate_Name_Visit");
    orphan.writeModel = records("Visit", {{title, ""}, {kind, "Text box"}});
    orphan.executeWrite();
    EXPECT_FALSE(orphan.didStoreRow());
}

} // namespace
