// The build tab driven like a person: a new template named, rows added and
// moved, the order kept; the template shared and imported back.
#include "TemplateListTestSupport.h"

#include "AccessibleRoles.h"
#include "FormTemplateRoot.h"
#include "RecordingFilePicker.h"
#include "RecordingShareSheet.h"
#include "ScopedSharedService.h"
#include "Toast.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>

using namespace buildtab;

namespace {

class BuildTabFlowTest : public BuildTabTest {};

} // namespace

TEST_F(BuildTabFlowTest, ANewTemplateIsNamedGetsTwoRowsReorderedAndKeepsTheOrder)
{
    App &a = start();
    PeloraTemplateVistrel *list = a.templateList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(a.top<PeloraTemplateVistrel>(), list);
    // The bar stays with the list in it: title, lock and "Import JSON".
    EXPECT_FALSE(a.navigation()->isNavigationBarHidden());
    EXPECT_EQ(list->title(), "Build Forms");
    ASSERT_NE(a.barButton("importButton"), nullptr);
    EXPECT_TRUE(a.barButton("importButton")->isVisible());
    EXPECT_EQ(a.barButton("importButton")->text(), "Import JSON");
    ASSERT_NE(a.barButton("lockButton"), nullptr);
    EXPECT_TRUE(a.barButton("lockButton")->isVisible());
    EXPECT_EQ(list->lockImageName(), "lockopen");
    // Empty: the hint comes a second later.
    MainScheduler::advance(1.0);
    ASSERT_NE(Toast::current(list), nullptr);
    EXPECT_EQ(Toast::current(list)->text(), "Tap '+' to create a new form template");

    tapFloatingButton(list);
    TemplateNameViewController *dialog = a.nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title(), "Enter Form Template Name");
    EXPECT_EQ(dialog->form()->submitButtonTitle(), "Next");
    EXPECT_EQ(a.children(), 2u);
    // "Next" twice, as a hurried person does: one rows screen.
    enterTemplateName(dialog, "Site visit", 2);
    EXPECT_EQ(a.nameDialog(), nullptr);
    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(a.navigation()->viewControllers().size(), 2);
    EXPECT_EQ(a.children(), 2u);
    EXPECT_EQ(rows->title(), "Site visit");
    EXPECT_EQ(a.navigation()->navigationBar()->findChild<QLabel *>()->isVisible(), true);
    ASSERT_NE(a.barButton("barButton:Share"), nullptr);
    EXPECT_TRUE(a.barButton("barButton:Share")->isVisible());
    MainScheduler::advance(1.0);
    ASSERT_NE(Toast::current(rows), nullptr);
    EXPECT_EQ(Toast::current(rows)->text(), "Tap '+' to create a form row");

    const struct {
        const char *title;
        const char *kind;
    } added[] = {{"Inspector", "Text box"}, {"Arrival", "Date picker"}};
    for (const auto &row : added) {
        tapFloatingButton(rows);
        auto *builder = a.top<FormBuilderViewController>();
        ASSERT_NE(builder, nullptr) << row.title;
        EXPECT_EQ(builder->templateName(), "Site visit");
        addBuilderRow(builder, row.title, row.kind);
        // Saved: the builder is popped and let go, the rows screen is on top again.
        EXPECT_EQ(a.top<FormTemplateController>(), rows) << row.title;
        EXPECT_EQ(a.children(), 2u) << row.title;
    }
    EXPECT_EQ(cardTitles(rows), (QStringList{"Inspector", "Arrival"}));

    EXPECT_EQ(dragCard(rows, 1, 0), 1);
    EXPECT_EQ(cardTitles(rows), (QStringList{"Arrival", "Inspector"}));
    EXPECT_EQ(titlesOf(storedRowsOf("Site visit")), (QStringList{"Arrival", "Inspector"}));

    // Back to the list, where the new template has its card, and in again.
    a.tapBack();
    EXPECT_EQ(a.top<PeloraTemplateVistrel>(), list);
    EXPECT_EQ(a.children(), 1u);
    EXPECT_EQ(cardTitles(list), QStringList{"Site visit"});
    tapCard(list, 0);
    rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->title(), "Site visit");
    EXPECT_EQ(cardTitles(rows), (QStringList{"Arrival", "Inspector"}));
}

TEST_F(BuildTabFlowTest, ShareWritesTheOrderOnScreenAsJSONThatImportsBackIdenticallyThenTheFileIsGone)
{
    auto sheet = std::make_shared<RecordingShareSheet>();
    ScopedSharedService<ShareSheet> sharing(sheet);
    auto picker = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> picking(picker);
    store({templateRow("Name", "Visit", "Text box", "Yes"),
           templateRow("Kind", "Visit", "Options picker", "No", {"Home", "Office"}),
           templateRow("Age", "Visit", "Number box", "No")});
    App &a = start();
    tapCard(a.templateList(), 0);
    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(cardTitles(rows), (QStringList{"Name" + CardCell::mandatoryMark(), "Kind", "Age"}));

    // Moved, then shared at once, before the screen read its rows again.
    ASSERT_EQ(dragCard(rows, 2, 0), 1);
    a.clickBarButton("barButton:Share");
    ASSERT_EQ(sheet->requests.size(), 1);
    const QString path = sheet->requests.first().filePath;
    EXPECT_EQ(path, QDir(root.documents()).filePath("Visit.json"));
    EXPECT_EQ(sheet->requests.first().presenter, rows);
    QString error;
    const std::optional<FormTemplateRoot> shared = FormTemplateRoot::decode(sheet->requests.first().contents, &error);
    ASSERT_TRUE(shared) << error.toStdString();
    const FormTemplateRoot expected{
        QStringLiteral("Visit"),
        QList<Rows>{Rows{QStringLiteral("Age"), QStringLiteral("No"), QStringLiteral("Number box"), QStringList()},
                    Rows{QStringLiteral("Name"), QStringLiteral("Yes"), QStringLiteral("Text box"), QStringList()},
                    Rows{QStringLiteral("Kind"), QStringLiteral("No"), QStringLiteral("Options picker"),
                         QStringList{"Home", "Office"}}}};
    EXPECT_EQ(*shared, expected);
    // A second "Share" while the sheet is up would overwrite the file it shows.
    a.clickBarButton("barButton:Share");
    EXPECT_EQ(sheet->requests.size(), 1);
    EXPECT_TRUE(QFile::exists(path));
    sheet->finish(ShareSheet::Outcome::Saved, root.path() + "/kept.json");
    EXPECT_FALSE(QFile::exists(path));

    // The shared bytes, imported into an app without the template, give it back.
    a.tapBack();
    swipeDelete(a.templateList(), 0);
    EXPECT_TRUE(cardTitles(a.templateList()).isEmpty());
    const QString kept = root.path() + "/Visit shared.json";
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheet->requests.first().contents);
    }
    a.clickBarButton("importButton");
    ASSERT_EQ(picker->kinds, QList<FilePicker::Kind>{FilePicker::Kind::JSON});
    picker->pick(kept);
    App::settle();
    EXPECT_EQ(dismissAlert().has_value(), false);
    EXPECT_EQ(cardTitles(a.templateList()), QStringList{"Visit"});
    tapCard(a.templateList(), 0);
    rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(cardTitles(rows), (QStringList{"Age", "Name" + CardCell::mandatoryMark(), "Kind"}));
    EXPECT_EQ(FormTemplateRoot::of("Visit", storedRowsOf("Visit")), expected);
    // The person's file stays theirs; the import's own copy is gone.
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QDir(root.path() + "/Caches/Import").entryList(QDir::Files).isEmpty());
}

TEST_F(BuildTabFlowTest, AReorderKeepsTheRowsTheListDoesNotShowAndWhatEachRowHolds)
{
    // An imported row without a kind is not listed; a row may hold pictures.
    PeloraFormTemplate withPicture = templateRow("Photo", "Visit", "Add image");
    withPicture.imageAttachments = {QByteArray("picture bytes")};
    store({templateRow("Name", "Visit"), templateRow("Hidden", "Visit", std::nullopt), withPicture,
           templateRow("Other", "Elsewhere")});
    App &a = start();
    ASSERT_EQ(cardTitles(a.templateList()), (QStringList{"Elsewhere", "Visit"}));
    tapCard(a.templateList(), 1);
    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(cardTitles(rows), (QStringList{"Name", "Photo"}));

    ASSERT_EQ(dragCard(rows, 1, 0), 1);
    const QList<PeloraFormTemplate> stored = storedRowsOf("Visit");
    // The listed places swap; the unlisted row keeps its own.
    EXPECT_EQ(titlesOf(stored), (QStringList{"Photo", "Hidden", "Name"}));
    EXPECT_EQ(stored.at(0).imageAttachments, QList<QByteArray>{QByteArray("picture bytes")});
    EXPECT_EQ(stored.at(1).inputType, std::nullopt);
    EXPECT_EQ(titlesOf(storedRowsOf("Elsewhere")), QStringList{"Other"});

    // Leaving and coming back shows the stored order. The list is newest
    // row first and a reorder stores the template's rows again, so the
    // template just edited now leads.
    a.tapBack();
    ASSERT_EQ(cardTitles(a.templateList()), (QStringList{"Visit", "Elsewhere"}));
    tapCard(a.templateList(), 0);
    EXPECT_EQ(cardTitles(a.top<FormTemplateController>()), (QStringList{"Photo", "Name"}));
}

TEST_F(BuildTabFlowTest, NamesThatCannotNameATemplateAreRefusedAndTheDialogStays)
{
    store({templateRow("Name", "Visit", "Text box", "Yes")});
    App &a = start();
    const struct {
        const char *typed;
        const char *alertTitle;
    } cases[] = {
        {"", "Please enter name"},
        {"   ", "Please enter name"},
        {"Site/visit", "Invalid template name"},
        {"..", "Invalid template name"},
        {"PeloraTemplateVisit", "Invalid template name"},
        // A new template, not more rows for the stored one.
        {"Visit", "Name already used"},
        // Nor a second one that passes for it.
        {"Visit ", "Name already used"},
        {" Visit", "Name already used"},
    };
    tapFloatingButton(a.templateList());
    TemplateNameViewController *dialog = a.nameDialog();
    ASSERT_NE(dialog, nullptr);
    for (const auto &c : cases) {
        enterTemplateName(dialog, QString::fromUtf8(c.typed));
        const std::optional<Alert> alert = dismissAlert();
        ASSERT_TRUE(alert) << c.typed;
        EXPECT_EQ(alert->title, c.alertTitle) << c.typed;
        EXPECT_FALSE(alert->message.isEmpty()) << c.typed;
        if (alert->title == "Name already used") {
            EXPECT_EQ(alert->message, "A template with this name already exists. Please choose another name.");
        }
        EXPECT_EQ(a.nameDialog(), dialog) << c.typed;
        EXPECT_EQ(dialog->typedName().value_or(QString()), QString::fromUtf8(c.typed)) << c.typed;
        EXPECT_EQ(a.navigation()->viewControllers().size(), 1) << c.typed;
    }
    // Back: the dialog goes and the tab lets it go; nothing was stored.
    QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
    App::settle();
    EXPECT_EQ(a.nameDialog(), nullptr);
    EXPECT_EQ(a.children(), 1u);
    EXPECT_EQ(titlesOf(storedRows()), QStringList{"Name"});
}

TEST_F(BuildTabFlowTest, TheLockRefusesOpeningOnlyAndSurvivesARestart)
{
    auto picker = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> picking(picker);
    store({templateRow("Name", "Visit"), templateRow("Name", "Audit")});
    App *a = &start();
    EXPECT_EQ(a->templateList()->lockImageName(), "lockopen");
    a->clickBarButton("lockButton");
    EXPECT_EQ(a->templateList()->lockImageName(), "lockclose");
    EXPECT_EQ(PeloraTemplateVistrel::lockState(), TemplateLockState::locked);

    tapCard(a->templateList(), 0);
    const std::optional<Alert> alert = dismissAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Unlock");
    EXPECT_EQ(alert->message, "Please unlock to continue editing templates");
    EXPECT_EQ(a->navigation()->viewControllers().size(), 1);

    // "+" still names a template...
    tapFloatingButton(a->templateList());
    ASSERT_NE(a->nameDialog(), nullptr);
    QTest::mouseClick(a->nameDialog()->navigationBar()->backButton(), Qt::LeftButton);
    App::settle();
    // ...import still adds one, and a swipe still deletes one.
    a->clickBarButton("importButton");
    picker->pick(QStringLiteral(PELORA_FIXTURES_DIR "/templates/site_visit.json"));
    App::settle();
    EXPECT_EQ(cardTitles(a->templateList()), (QStringList{"Site visit", "Audit", "Visit"}));
    swipeDelete(a->templateList(), 1);
    EXPECT_EQ(cardTitles(a->templateList()), (QStringList{"Site visit", "Visit"}));

    restart();
    a = app.get();
    EXPECT_EQ(a->templateList()->lockImageName(), "lockclose");
    tapCard(a->templateList(), 0);
    ASSERT_TRUE(dismissAlert());
    EXPECT_EQ(a->navigation()->viewControllers().size(), 1);
    a->clickBarButton("lockButton");
    EXPECT_EQ(a->templateList()->lockImageName(), "lockopen");
    tapCard(a->templateList(), 0);
    ASSERT_NE(a->top<FormTemplateController>(), nullptr);
    EXPECT_EQ(a->top<FormTemplateController>()->title(), "Site visit");
}

TEST_F(BuildTabFlowTest, TheRowMenuMovesARowUpOrDownAsDraggingDoesAndTheRowStaysTheKeyboardsRow)
{
    store({templateRow("Name", "Visit"), templateRow("Age", "Visit", "Number box"),
           templateRow("Kind", "Visit", "Options picker")});
    App &a = start();
    tapCard(a.templateList(), 0);
    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(cardTitles(rows), (QStringList{"Name", "Age", "Kind"}));
    Tavrix::ListTableView *table = tableOf(rows);

    // The entries a row's menu offers, by the menu key on the keyboard's row.
    const auto menuFor = [&](int row) {
        table->setFocus(Qt::TabFocusReason);
        while (table->indexPathForSelectedRow().value_or(Tavrix::IndexPath{0, -1}).row < row)
            QTest::keyClick(table, Qt::Key_Down);
        while (table->indexPathForSelectedRow().value_or(Tavrix::IndexPath{0, 99}).row > row)
            QTest::keyClick(table, Qt::Key_Up);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), table->mapToGlobal(QPoint()));
        QApplication::sendEvent(table, &key);
        return table->rowMenu();
    };
    const struct {
        int row;
        QString entry; // empty: the menu has no move that way
        QStringList offered;
        QStringList order;
    } cases[] = {
        {0, "", {"Delete", "Move Down"}, {"Name", "Age", "Kind"}},
        {0, "Move Down", {"Delete", "Move Down"}, {"Age", "Name", "Kind"}},
        {1, "Move Down", {"Delete", "Move Up", "Move Down"}, {"Age", "Kind", "Name"}},
        {2, "Move Up", {"Delete", "Move Up"}, {"Age", "Name", "Kind"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1, %2").arg(c.row).arg(c.entry).toStdString());
        QMenu *menu = menuFor(c.row);
        ASSERT_NE(menu, nullptr);
        QStringList offered;
        for (QAction *action : menu->actions())
            offered.append(action->text());
        EXPECT_EQ(offered, c.offered);
        if (!c.entry.isEmpty()) {
            QAction *move = menu->findChild<QAction *>("rowMenuAction:" + c.entry);
            ASSERT_NE(move, nullptr);
            move->trigger();
        }
        menu->close();
        App::settle();
        EXPECT_EQ(cardTitles(rows), c.order);
        EXPECT_EQ(titlesOf(storedRowsOf("Visit")), c.order);
        if (!c.entry.isEmpty()) {
            // The moved row is still where the keyboard is, in its new place.
            const int now = c.row + (c.entry == "Move Up" ? -1 : 1);
            ASSERT_TRUE(table->indexPathForSelectedRow().has_value());
            EXPECT_EQ(table->indexPathForSelectedRow()->row, now);
        }
    }
}

// By keys alone, as the desktop delivers them: "+" , the name, Return. The
// template's rows screen opens with the focus in it, on its first control,
// and Tab goes on from there.
TEST_F(BuildTabFlowTest, ReturnThatNamesANewTemplateLeavesTheFocusOnItsRowsScreen)
{
    App &a = start();
    QWindow *keys = a.window.windowHandle();
    ASSERT_NE(keys, nullptr);
    const auto press = [keys](Qt::Key key) {
        QTest::keyClick(keys, key);
        settleUi();
    };
    FloatingButton *plus = a.templateList()->floatingButton();
    plus->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    App::settle();
    TemplateNameViewController *dialog = a.nameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "the name field has the focus";
    for (const QChar c : QStringLiteral("Audit"))
        QTest::keyClick(keys, c.toLatin1());
    press(Qt::Key_Return);
    MainScheduler::advance(0.15);
    App::settle();

    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(a.nameDialog(), nullptr);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    EXPECT_TRUE(focus == rows || rows->isAncestorOf(focus)) << focus->metaObject()->className() << " "
                                                            << focus->objectName().toStdString();
    EXPECT_FALSE(AccessibleRoles::name(focus).isEmpty()) << focus->objectName().toStdString();
    // Tab goes on from there.
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), focus);
}
