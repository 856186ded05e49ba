// The build tab driven like a person: a new template named, rows added and
// moved, the order kept; the template shared and imported back.
#include "TemplateListTestSupport.h"

#include "AccessibleRoles.h"
#include "DesktopKeys.h"
#include "FocusEvents.h"
#include "FormTemplateRoot.h"
#include "RecordingFilePicker.h"
#include "RecordingShareSheet.h"
#include "ScopedSharedService.h"
#include "Toast.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QWindow>

using namespace buildtab;

namespace {

class BuildTabFlowTest : public BuildTabTest {};

// A PeloraButton reports its press when its shrink ends.
constexpr double PeloraButtonPressSeconds = 0.15;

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

namespace {

// The keys of a person at the keyboard, delivered where the desktop
// delivers them: to the window, which hands them to the focus.
struct Keys {
    explicit Keys(App &) {}
    void press(Qt::Key key) const
    {
        desktopkeys::press(key);
        settleUi();
    }
    void type(const QString &text) const
    {
        desktopkeys::type(text);
        settleUi();
    }
};

// Shown, and not clipped away by what holds it.
bool inSight(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    QRect shown = widget->rect();
    for (const QWidget *w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        shown = shown.translated(w->pos()) & w->parentWidget()->rect();
        if (shown.isEmpty())
            return false;
    }
    return !shown.isEmpty();
}

// What a reader says for the focus: the focused widget, or the row of it
// the keyboard is on (a list's current row).
QAccessibleInterface *readerFocus()
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QAccessibleInterface *part = face ? face->focusChild() : nullptr;
    return part && part != face ? part : face;
}

// The nodes of the window's whole accessibility tree (the hidden ones too,
// as AT-SPI serves them) that say they have the focus, besides the focused
// widget's own current row.
void collectFocused(QAccessibleInterface *face, QStringList &found, QSet<QAccessibleInterface *> &seen, int depth = 0)
{
    if (!face || !face->isValid() || seen.contains(face) || depth > 60)
        return;
    seen.insert(face);
    QAccessibleInterface *around = face->parent();
    const bool partOfFocus = !face->object() && around && around->object() == QApplication::focusWidget();
    if (face->state().focused && !partOfFocus) {
        QObject *object = face->object();
        found.append(QStringLiteral("'%1' (%2)")
                         .arg(face->text(QAccessible::Name),
                              object ? object->metaObject()->className() : "a part of its parent"));
    }
    for (int i = 0; i < face->childCount(); ++i)
        collectFocused(face->child(i), found, seen, depth + 1);
}

QStringList focusedNodes(QWidget *window)
{
    QStringList found;
    QSet<QAccessibleInterface *> seen;
    collectFocused(QAccessible::queryAccessibleInterface(window), found, seen);
    return found;
}

// What a screen reader is on now: the one node that says it has the focus,
// a widget in view with a name. Empty when that holds, else what is wrong.
QString focusProblem(App &app)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nothing has the focus");
    const QString name = readerFocus()->text(QAccessible::Name);
    const QString which = QStringLiteral("%1 '%2'").arg(focus->metaObject()->className(), name);
    if (!inSight(focus))
        return which + " has the focus out of sight";
    if (name.trimmed().isEmpty())
        return which + " has the focus without a name";
    const QStringList focused = focusedNodes(&app.window);
    if (focused.size() != 1)
        return which + " has the focus, and the nodes that say so are: " + focused.join(", ");
    return {};
}

// The names a reader hears while one lives.
class HeardNames {
public:
    // The names heard since the last call.
    QStringList take() { return std::exchange(m_heard, {}); }

private:
    QStringList m_heard;
    FocusEvents m_events{[this](QAccessibleInterface *face) { m_heard.append(face->text(QAccessible::Name)); }};
};

// The name of the control with the focus, when a reader is on it alone.
QString focusName(App &app)
{
    const QString problem = focusProblem(app);
    return problem.isEmpty() ? readerFocus()->text(QAccessible::Name) : "<" + problem + ">";
}

} // namespace

// By keys alone, as the desktop delivers them: "+" , the name, Return. The
// name field keeps the focus while the dialog checks the name, then the
// template's rows screen has it, on its first control, and Tab goes on to
// its "+"; at the phone size and the smallest window.
TEST_F(BuildTabFlowTest, ReturnThatNamesANewTemplateLeavesTheFocusOnItsRowsScreen)
{
    const struct {
        QSize size;
        const char *name;
    } windows[] = {{QSize(390, 844), "Audit"}, {QSize(320, 480), "Survey"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(w.size.width()).arg(w.size.height()).toStdString());
        App &a = start();
        a.window.resize(w.size);
        App::settle();
        const Keys keys(a);
        a.templateList()->floatingButton()->setFocus(Qt::TabFocusReason);
        keys.press(Qt::Key_Space);
        App::settle();
        ASSERT_NE(a.nameDialog(), nullptr);
        EXPECT_EQ(focusName(a), "Template name");
        keys.type(w.name);

        HeardNames heard;
        keys.press(Qt::Key_Return);
        EXPECT_EQ(focusName(a), "Template name") << "right after Return";
        MainScheduler::advance(PeloraButtonPressSeconds);
        settleUi();
        EXPECT_EQ(focusName(a), "Template name") << "while the name is checked";
        MainScheduler::advance(TemplateNameViewController::submitDelay());
        settleUi();
        auto *rows = a.top<FormTemplateController>();
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(a.nameDialog(), nullptr);
        EXPECT_TRUE(rows->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(focusName(a), w.name) << "the rows screen, while it fades in";
        App::settle();
        EXPECT_EQ(focusName(a), w.name) << "the rows screen, faded in";
        // Taken down, the dialog gives the focus back to the list it came from
        // before the rows screen takes it: what a reader is told last is
        // where the focus is.
        const QStringList told = heard.take();
        EXPECT_EQ(told.isEmpty() ? QString() : told.last(), w.name) << told.join(", ").toStdString();
        keys.press(Qt::Key_Tab);
        EXPECT_EQ(focusName(a), "Add");
        restart();
    }
}

// The row builder by keys: Return in "Row Title" ends the editing there and
// Tab goes on to the next row; the kind is chosen in the list its row opens;
// "Save" takes the person back to the rows screen. After every key a reader
// is on the control the keys go to, and on nothing else: not on the option
// of a list that closed.
TEST_F(BuildTabFlowTest, TheRowBuilderByKeysKeepsTheFocusWhereTheKeysGo)
{
    const struct {
        QSize size;
        const char *name;
    } windows[] = {{QSize(390, 844), "Visit"}, {QSize(320, 480), "Inspection"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(w.size.width()).arg(w.size.height()).toStdString());
        App &a = start();
        a.window.resize(w.size);
        App::settle();
        tapFloatingButton(a.templateList());
        enterTemplateName(a.nameDialog(), w.name);
        auto *rows = a.top<FormTemplateController>();
        ASSERT_NE(rows, nullptr);
        const Keys keys(a);
        rows->floatingButton()->setFocus(Qt::TabFocusReason);
        keys.press(Qt::Key_Return);
        App::settle();
        auto *builder = a.top<FormBuilderViewController>();
        ASSERT_NE(builder, nullptr);
        ASSERT_EQ(focusName(a), "Row Title");
        keys.type("Inspector");

        keys.press(Qt::Key_Return);
        EXPECT_EQ(focusName(a), "Row Title") << "right after Return";
        App::settle();
        EXPECT_EQ(focusName(a), "Row Title") << "a moment later";
        keys.type("s"); // the keys still go to the field
        auto *title = qobject_cast<QLineEdit *>(builder->form()->formRows().at(0)->rowInputView()->control());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Inspectors");

        const struct {
            Qt::Key key;
            const char *then; // the control a reader is on after the key
            const char *what;
        } steps[] = {
            {Qt::Key_Tab, "Is Mandatory?", "Tab after the title"},
            {Qt::Key_Tab, "Input Type", "Tab to the kind"},
            {Qt::Key_Tab, "Save", "Tab past the closed kind list"},
            {Qt::Key_Backtab, "Input Type", "back to the kind"},
            {Qt::Key_Return, "", "Return opens the kind list; the keys stay on the row"},
            {Qt::Key_Tab, "Text box", "Tab into the list, on its first kind"},
            {Qt::Key_Down, "Number box", "Down picks the next kind"},
            {Qt::Key_Return, "Input Type", "Return closes the list"},
            {Qt::Key_Tab, "Save", "Tab from the kind"},
            {Qt::Key_Backtab, "Input Type", "back from Save"},
            {Qt::Key_Backtab, "Is Mandatory?", "back to the switch"},
            {Qt::Key_Backtab, "Row Title", "back to the title"},
            {Qt::Key_Return, "Row Title", "Return in the title once a kind was picked"},
            {Qt::Key_Tab, "Is Mandatory?", "Tab after the title, again"},
            {Qt::Key_Tab, "Input Type", "Tab to the kind, again"},
            {Qt::Key_Tab, "Save", "Tab from the kind, again"},
        };
        HeardNames heard;
        for (const auto &step : steps) {
            SCOPED_TRACE(step.what);
            keys.press(step.key);
            App::settle();
            if (*step.then)
                EXPECT_EQ(focusName(a), step.then);
            else
                EXPECT_EQ(AccessibleRoles::name(QApplication::focusWidget()), "Input Type");
            // A reader is told of nothing but where the keys go.
            QAccessibleInterface *widgetFace = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            QAccessibleInterface *partFace = readerFocus();
            const QString widget = widgetFace ? widgetFace->text(QAccessible::Name) : QString();
            const QString part = partFace ? partFace->text(QAccessible::Name) : QString();
            for (const QString &told : heard.take())
                EXPECT_TRUE(told == widget || told == part) << "told of '" << told.toStdString() << "'";
        }

        keys.press(Qt::Key_Return);
        EXPECT_EQ(focusName(a), "Save") << "right after Return";
        MainScheduler::advance(PeloraButtonPressSeconds);
        settleUi();
        EXPECT_EQ(a.top<FormTemplateController>(), rows);
        EXPECT_EQ(focusName(a), "Add") << "the rows screen, while it fades in";
        App::settle();
        EXPECT_EQ(focusName(a), "Add") << "the rows screen, faded in";
        EXPECT_EQ(cardTitles(rows), QStringList{"Inspectors"});
        EXPECT_EQ(storedRowsOf(w.name).value(0).inputType, "Number box");
        restart();
    }
}
