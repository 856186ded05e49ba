// Every screen of the app as a screen reader reads it (Qt's accessibility
// interface, which AT-SPI serves to Orca): each control a person can reach
// has a name and a role, alerts and sheets are read as such, list rows are
// items. The screens are opened as the tabs open them, with a template of
// every common row kind, saved forms, PDFs (one locked) and a stamp.
//
// With PELORA_ACCESSIBILITY_REPORT=1 the test also prints, per screen, how
// many reachable controls it has and how many of them have no name; how many
// nodes of its accessibility tree can take the focus and how many of them
// have no name; and, for one Tab round, how many focus events Qt sent and
// how many of them were about a node without a name.
#include "AccessibleTreeProbe.h"
#include "SearchResultTableViewController.h"
#include "WholeAppFixture.h"

#include <QAccessible>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

// The actions AT-SPI offers for a node, as Qt's bridge lists them (Qt Gui
// exports the function; its header is private).
namespace QAccessibleBridgeUtils {
QStringList effectiveActionNames(QAccessibleInterface *iface);
} // namespace QAccessibleBridgeUtils

namespace {

QString nameOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QAccessible::Role roleOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

QString describe(QWidget *widget)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), nameOf(widget));
}

// What a person can reach on the window now: shown, enabled, not covered by
// a presented screen or alert, and taking the focus (Tab, a click), or a
// button, or a list's row, or the widget that has the focus.
struct Reach {
    int controls = 0;
    QStringList unnamed; // no name, or no role a reader can say
    accessibletree::Reading tree;
    int focusEvents = 0;
    QStringList unnamedFocusEvents;
};

Reach reach(QWidget *window)
{
    Reach found;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusProxy() || KeyboardOwnership::isBlocked(widget))
            continue;
        const bool control = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(widget) ||
                             qobject_cast<Tavrix::ListTableRow *>(widget) || widget == QApplication::focusWidget();
        if (!control)
            continue;
        ++found.controls;
        const QAccessible::Role role = roleOf(widget);
        if (nameOf(widget).isEmpty() || role == QAccessible::NoRole || role == QAccessible::Client)
            found.unnamed.append(describe(widget));
    }
    return found;
}

// The window as it is now, as a person with a reader meets it: what can be
// reached, the tree, and the focus events of one Tab round.
Reach readWindow(QWidget *window)
{
    Reach found = reach(window);
    found.tree = accessibletree::readTree(window);
    {
        accessibletree::FocusEvents events;
        QStringList focusedUnnamed;
        accessibletree::tabRound(found.tree.focusable + 1, [&] {
            for (const QString &node : accessibletree::unnamedFocusedNodes(window))
                if (!focusedUnnamed.contains(node))
                    focusedUnnamed.append(node);
        });
        found.focusEvents = static_cast<int>(events.all.size());
        found.unnamedFocusEvents = events.unnamedOnes;
        for (const QString &node : focusedUnnamed)
            found.unnamedFocusEvents.append(QStringLiteral("focused: ") + node);
    }
    settle();
    return found;
}

void expectAllNamed(const QString &screen, const Reach &found)
{
    EXPECT_EQ(found.unnamed, QStringList()) << screen.toStdString();
    EXPECT_EQ(found.tree.unnamedFocusable, QStringList()) << screen.toStdString();
    EXPECT_EQ(found.tree.badlyNamedScreens, QStringList()) << screen.toStdString();
    EXPECT_EQ(found.unnamedFocusEvents, QStringList()) << screen.toStdString();
}

void printReport(const QList<std::pair<QString, Reach>> &report)
{
    if (qEnvironmentVariable("PELORA_ACCESSIBILITY_REPORT") != QLatin1String("1"))
        return;
    std::printf("%-34s %8s %8s %9s %8s %8s %8s\n", "screen", "controls", "unnamed", "focusable", "unnamed",
                "focus-ev", "unnamed");
    for (const auto &[screen, found] : report) {
        std::printf("%-34s %8d %8lld %9d %8lld %8d %8lld\n", qPrintable(screen), found.controls,
                    static_cast<long long>(found.unnamed.size()), found.tree.focusable,
                    static_cast<long long>(found.tree.unnamedFocusable.size()), found.focusEvents,
                    static_cast<long long>(found.unnamedFocusEvents.size()));
        for (const QString &line :
             found.unnamed + found.tree.unnamedFocusable + found.tree.badlyNamedScreens + found.unnamedFocusEvents)
            std::printf("    %s\n", qPrintable(line));
    }
}

class ScreenReader : public WholeApp {
protected:
    void TearDown() override
    {
        WholeApp::TearDown();
        printReport(report);
    }

    // Reads the window as it is now, under a name for the report.
    // The tree is walked too, and one Tab round is listened to: every node
    // that can take the focus has a name, and so has every node Qt says
    // the focus went to.
    void read(const QString &screen)
    {
        settle();
        const Reach found = readWindow(window.get());
        report.append({screen, found});
        expectAllNamed(screen, found);
    }
    // An alert or sheet up now is read as one, by its title and message.
    void readAlert(const QString &screen, QAccessible::Role role)
    {
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr) << screen.toStdString();
        read(screen);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(alert);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), role) << screen.toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), alert->alertTitle().isEmpty() ? alert->message() : alert->alertTitle())
            << screen.toStdString();
        if (!alert->alertTitle().isEmpty()) {
            EXPECT_EQ(face->text(QAccessible::Description), alert->message()) << screen.toStdString();
        }
        // Focus on an action (or the field asked for), never the card.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << screen.toStdString();
        EXPECT_TRUE(alert->isAncestorOf(focus) && focus != alert) << describe(focus).toStdString();
    }
    // Every row of the list in view is an item with a name.
    void readRows(const QString &screen, Tavrix::ListTableView *list)
    {
        ASSERT_NE(list, nullptr) << screen.toStdString();
        ASSERT_FALSE(list->visibleRows().isEmpty()) << screen.toStdString();
        for (int row : list->visibleRows()) {
            Tavrix::ListTableRow *view = list->rowView(row);
            EXPECT_EQ(roleOf(view), QAccessible::ListItem) << screen.toStdString() << " row " << row;
            EXPECT_FALSE(nameOf(view).isEmpty()) << screen.toStdString() << " row " << row;
        }
    }

    QList<std::pair<QString, Reach>> report;
};

} // namespace

TEST_F(ScreenReader, TheFormsTabNamesEveryControlReadsAlertsAsAlertsAndRowsAsItems)
{
    read("Forms dashboard");

    auto forms = tab<TabOneCoordinator>(0);
    forms->showFormList(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    read("Forms list");
    readRows("Forms list", shown<Tavrix::ListTableView>());

    auto *form = openNewVisitForm();
    ASSERT_NE(form, nullptr);
    read("Form");

    // "Save" with the mandatory name empty.
    QTest::mouseClick(form->form()->auxilarySubmitButton(), Qt::LeftButton);
    settle();
    readAlert("Form Incomplete alert", QAccessible::AlertMessage);
    dismissAlert();

    // The multiple-choice list of "Tools".
    QWidget *tools = form->form()->formRows().value(4)->rowInputView()->control();
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton);
    settle();
    read("Multiple-choice list");
    dismissAllPresented();

    // The capture screens of the rows.
    const struct {
        const char *screen;
        int row;
        std::function<void(QWidget *)> open;
    } captures[] = {
        {"Barcode scanner", 7, [](QWidget *c) { dynamic_cast<PeloraScanningTextView *>(c)->scanActionTapped(); }},
        {"Place search", 9, [](QWidget *c) { dynamic_cast<PeloraLocationTextView *>(c)->mapActionTapped(); }},
        {"Map of places", 9,
         [](QWidget *c) {
             auto *place = dynamic_cast<PeloraLocationTextView *>(c);
             place->mapActionTapped();
             settle();
             place->mapSearchVC()->performSegue(QStringLiteral("showAll"));
         }},
        {"Measuring", 10, [](QWidget *c) { dynamic_cast<PeloraARTextField *>(c)->arMeasureTapped(); }},
        {"Picture sheet", 11,
         [](QWidget *c) { QTest::mouseClick(dynamic_cast<PeloraSelectMediaView *>(c)->photoButton(), Qt::LeftButton); }},
    };
    for (const auto &capture : captures) {
        QWidget *control = form->form()->formRows().value(capture.row)->rowInputView()->control();
        ASSERT_NE(control, nullptr) << capture.screen;
        capture.open(control);
        settle(1.1);
        read(QString::fromUtf8(capture.screen));
        dismissAllPresented();
        while (top(0) != form && navigation(0)->viewControllers().size() > 2) {
            navigation(0)->popViewController();
            settle();
        }
    }
    back(0);

    // The signature screen, its preview, its stamps.
    forms->showPDF(nullptr, QStringLiteral("Monday round"),
                   QList<PDFModel>{PDFModel(QStringLiteral("Form name"), QStringLiteral("Monday round"))},
                   QStringLiteral("Visit"));
    settle();
    auto *sign = qobject_cast<SignViewController *>(top(0));
    ASSERT_NE(sign, nullptr);
    read("Signature");
    sign->addStamp();
    settle();
    readAlert("Stamp sheet", QAccessible::Dialog);
    dismissAlert();
    sign->previewPDF();
    ASSERT_TRUE(QTest::qWaitFor([sign] { return !sign->isGenerating(); }, 30000));
    settle(1.0);
    read("Preview PDF sheet");
    dismissAllPresented();
    back(0);
    back(0);

    forms->showFormList(nullptr, std::nullopt);
    settle();
    forms->selectTemplate(nullptr);
    settle();
    read("Template picker");
}

TEST_F(ScreenReader, ThePDFsTabNamesEveryControlReadsAlertsAsAlertsAndRowsAsItems)
{
    selectTab(1);
    read("PDFs dashboard");
    auto pdfs = tab<TabThreeCoordinator>(1);
    pdfs->createFolder(nullptr);
    settle();
    read("New PDF folder");
    dismissPresented(1);

    pdfs->showPDFList(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    read("PDF list");
    auto *list = shown<Tavrix::ListTableView>();
    ASSERT_NO_FATAL_FAILURE(readRows("PDF list", list));
    // The rows: "Locked round.pdf", "Monday round.pdf".
    const int monday = nameOf(list->rowView(0)).contains(QStringLiteral("Monday")) ? 0 : 1;

    rowMenu(list, monday, QStringLiteral("More"));
    readAlert("PDF Actions", QAccessible::AlertMessage);
    AlertController::presentedAlert()->pressAction(QStringLiteral("Share"));
    settle();
    readAlert("Share sheet", QAccessible::Dialog);
    dismissAlert();

    rowMenu(list, monday, QStringLiteral("More"));
    AlertController::presentedAlert()->pressAction(QStringLiteral("Lock PDF"));
    settle();
    read("Password screen");
    dismissAllPresented();

    rowMenu(list, monday, QStringLiteral("Rename"));
    read("Rename dialog");
    dismissAllPresented();

    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
    settle(1.0);
    read("PDF preview");
    dismissAllPresented();

    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Locked round.pdf"));
    settle(1.0);
    readAlert("Locked PDF password prompt", QAccessible::AlertMessage);
}

TEST_F(ScreenReader, TheBuildTabNamesEveryControlAndRowsAreItems)
{
    selectTab(2);
    read("Templates");
    readRows("Templates", shown<Tavrix::ListTableView>());
    auto build = tab<TabTwoCoordinator>(2);
    build->newTemplate(nullptr);
    settle();
    read("Add New Template sheet");
    dismissPresented(2);
    build->openTemplate(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    read("Template rows");
    readRows("Template rows", shown<Tavrix::ListTableView>());
    build->addRow(nullptr, QStringLiteral("Visit"), false);
    settle();
    read("Row editor");
}

TEST_F(ScreenReader, TheSettingsTabNamesEveryControl)
{
    selectTab(3);
    read("Settings");
    auto settings = tab<TabFourCoordinator>(3);
    auto *menu = qobject_cast<PDFSettingsViewController *>(top(3));
    ASSERT_NE(menu, nullptr);
    const struct {
        const char *screen;
        std::function<void()> open;
    } screens[] = {
        {"PDF font size", [&] { settings->showPDFFontSize(nullptr, menu); }},
        {"Company letterhead", [&] { settings->showCompanyLetterhead(nullptr, menu); }},
        {"Email configuration", [&] { settings->showEmailConfiguration(nullptr, menu); }},
        {"Stamps", [&] { settings->showStampList(nullptr, menu); }},
        {"Stamp editor", [&] { settings->newStamp(nullptr, menu); }},
        {"AWS S3 Configuration", [&] { settings->showAWSConfiguration(nullptr, menu); }},
        {"Terms & Conditions", [&] { settings->showTerms(nullptr); }},
        {"User guide", [&] {
             settings->showUserGuide(nullptr, *BundleResource::url(QStringLiteral("manual"), QStringLiteral("pdf")));
         }},
    };
    for (const auto &s : screens) {
        s.open();
        settle(1.1);
        read(QString::fromUtf8(s.screen));
        back(3);
    }
}

TEST(ScreenReaderLaunch, TheLandingScreenNamesEveryControl)
{
    MainScheduler::useTestClock(true);
    TempRoot root;
    auto app = std::make_shared<AppDelegate>();
    ASSERT_TRUE(app->didFinishLaunching());
    settle();
    // The window is read by the app's name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(app->window())->text(QAccessible::Name), "Pelora Forms");
    const Reach found = readWindow(app->window());
    expectAllNamed(QStringLiteral("Landing"), found);
    printReport({{QStringLiteral("Landing"), found}});
    app.reset();
    settleUi();
    AnimationView::setBundleFolder({});
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
}

TEST_F(ScreenReader, TheDemoTabNamesEveryControl)
{
    selectTab(4);
    read("Demo");
}

namespace {

QAccessible::State stateOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->state() : QAccessible::State();
}

QString descriptionOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

// Presses a widget as a screen reader's "activate" does.
void pressAsAReaderDoes(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_NE(actions, nullptr) << describe(widget).toStdString();
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << describe(widget).toStdString() << " offers " << actions->actionNames().join(", ").toStdString();
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

TEST_F(ScreenReader, FormRowsAreReadByTheirTitleWithTheirValueStateAndWhetherTheyMustBeFilled)
{
    auto *form = openNewVisitForm();
    ASSERT_NE(form, nullptr);
    const auto control = [form](int row) { return form->form()->formRows().value(row)->rowInputView()->control(); };

    // The switch: its row's title and its state.
    auto *escorted = control(2)->findChild<QAbstractButton *>("peloraSwitch");
    ASSERT_NE(escorted, nullptr);
    EXPECT_EQ(nameOf(escorted), "Escorted");
    EXPECT_TRUE(stateOf(escorted).checkable);
    EXPECT_FALSE(stateOf(escorted).checked);
    QTest::mouseClick(escorted, Qt::LeftButton);
    EXPECT_TRUE(stateOf(escorted).checked);

    // The counter's buttons: what they do, to which row, and the count.
    auto *minus = control(1)->findChild<QAbstractButton *>("minusButton");
    auto *plus = control(1)->findChild<QAbstractButton *>("plusButton");
    ASSERT_NE(minus, nullptr);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(nameOf(minus), "Decrease Visitors, 0");
    EXPECT_EQ(nameOf(plus), "Increase Visitors, 0");
    plus->click();
    settle();
    EXPECT_EQ(nameOf(plus), "Increase Visitors, 1");
    EXPECT_EQ(nameOf(minus), "Decrease Visitors, 1");

    // Rows that must be filled say so; the others do not.
    const struct {
        int row;
        const char *title;
        bool required;
    } rows[] = {{0, "Form name", true}, {6, "Notes", false}, {3, "Weather", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.title);
        QWidget *field = control(r.row);
        if (field->focusProxy())
            field = field->focusProxy();
        EXPECT_EQ(nameOf(field), r.title);
        EXPECT_EQ(descriptionOf(field) == QStringLiteral("Required"), r.required) << descriptionOf(field).toStdString();
    }

    // The multiple-choice list: named, its search named, its ticks checked.
    QTest::mouseClick(control(4), Qt::LeftButton);
    settle();
    auto *list = shown<ZwSelectionController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(nameOf(list->selectionTable()), "Tools");
    EXPECT_EQ(nameOf(list->searchBar()), "Search");
    list->selectionTable()->setFocus();
    QTest::keyClick(list->selectionTable(), Qt::Key_Down);
    QTest::keyClick(list->selectionTable(), Qt::Key_Space); // ticks "Drill"
    settleUi();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list->selectionTable());
    QStringList ticked;
    QStringList items;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *cell = table->child(i);
        if (cell->role() != QAccessible::ListItem)
            continue;
        items.append(cell->text(QAccessible::Name));
        if (cell->state().checked)
            ticked.append(cell->text(QAccessible::Name));
    }
    EXPECT_EQ(items, QStringList({"Ladder", "Drill"}));
    EXPECT_EQ(ticked, QStringList{"Drill"});
}

TEST_F(ScreenReader, SwatchesAreReadByTheirColourAndTheChosenOneIsChecked)
{
    selectTab(3);
    auto settings = tab<TabFourCoordinator>(3);
    auto *menu = qobject_cast<PDFSettingsViewController *>(top(3));
    const struct {
        const char *editor;
        std::function<void()> open;
        QStringList colours; // in the order shown
        QString chosenFirst;
    } editors[] = {
        {"letterhead", [&] { settings->showCompanyLetterhead(nullptr, menu); }, {"Blue", "Black", "Green", "Gray"},
         "Blue"},
        {"stamp", [&] { settings->newStamp(nullptr, menu); }, {"Blue", "Green", "Yellow", "Red"}, "Blue"},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.editor);
        e.open();
        settle();
        QList<QAbstractButton *> swatches;
        for (QAbstractButton *button : top(3)->findChildren<QAbstractButton *>())
            if (button->objectName().endsWith("Swatch"))
                swatches.append(button);
        std::sort(swatches.begin(), swatches.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QStringList names;
        QStringList checked;
        for (QAbstractButton *swatch : swatches) {
            names.append(nameOf(swatch));
            EXPECT_EQ(roleOf(swatch), QAccessible::RadioButton);
            if (stateOf(swatch).checked)
                checked.append(nameOf(swatch));
        }
        EXPECT_EQ(names, e.colours);
        EXPECT_EQ(checked, QStringList{e.chosenFirst});
        // Another picked: only that one is checked.
        QTest::mouseClick(swatches.at(2), Qt::LeftButton);
        checked.clear();
        for (QAbstractButton *swatch : swatches)
            if (stateOf(swatch).checked)
                checked.append(nameOf(swatch));
        EXPECT_EQ(checked, QStringList{e.colours.at(2)});
        back(3);
    }
}

TEST_F(ScreenReader, SettingsScreensNameTheirControlsAndDocumentsCarryTheirText)
{
    selectTab(3);
    auto settings = tab<TabFourCoordinator>(3);
    auto *menu = qobject_cast<PDFSettingsViewController *>(top(3));
    settings->showPDFFontSize(nullptr, menu);
    settle();
    auto *picker = top(3)->findChild<QWidget *>("fontSizePicker");
    auto *label = top(3)->findChild<QWidget *>("fontSizeLabel");
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(label, nullptr);
    // A combo box is read by its choice and labelled by the text beside it
    // (AT-SPI's "labelled by"): "Please select PDF font size:, Large".
    QStringList labelledBy;
    for (const auto &[face, relation] : QAccessible::queryAccessibleInterface(picker)->relations(QAccessible::Label))
        labelledBy.append(face->text(QAccessible::Name));
    EXPECT_EQ(labelledBy, QStringList{"Please select PDF font size: "});
    back(3);

    settings->showUserGuide(nullptr, *BundleResource::url(QStringLiteral("manual"), QStringLiteral("pdf")));
    settle();
    auto *guide = top(3)->findChild<QWidget *>("pdfView");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(roleOf(guide), QAccessible::Document);
    EXPECT_EQ(nameOf(guide), "User guide");
    EXPECT_TRUE(descriptionOf(guide).contains("Pelora Forms lets you design form templates"))
        << descriptionOf(guide).left(200).toStdString();
}

TEST_F(ScreenReader, PDFScreensNameTheirButtonsDocumentSearchAndPassword)
{
    selectTab(1);
    auto pdfs = tab<TabThreeCoordinator>(1);
    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
    settle(1.0);
    const struct {
        const char *objectName;
        const char *name;
    } parts[] = {
        {"previewPreviousPage", "Previous page"}, {"previewNextPage", "Next page"},
        {"previewZoomOut", "Zoom out"},           {"previewZoomIn", "Zoom in"},
        {"previewFitWidth", "Fit to width"},      {"previewSearch", "Search in the PDF"},
        {"previewPdfView", "Monday round.pdf"},
    };
    for (const auto &p : parts) {
        SCOPED_TRACE(p.objectName);
        auto *part = window->findChild<QWidget *>(p.objectName);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(nameOf(part), p.name);
    }
    dismissAllPresented();

    // A locked PDF: its password field, and a wrong password said so.
    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Locked round.pdf"));
    settle(1.0);
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->textFields().size(), 1);
    EXPECT_EQ(nameOf(prompt->textFields().first()), "Password");
    EXPECT_EQ(prompt->message(), QString());
    prompt->textFields().first()->setText("wrong");
    prompt->pressAction("Submit");
    settle(1.0);
    AlertController *again = AlertController::presentedAlert();
    ASSERT_NE(again, nullptr) << "asked again";
    EXPECT_EQ(again->alertTitle(), "Enter the PDF password");
    EXPECT_EQ(again->message(), "That password is wrong. Try again.");
    again->textFields().first()->setText("s3cret");
    again->pressAction("Submit");
    settle(1.0);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << "the right one opens it";
}

TEST_F(ScreenReader, TheTabBarSaysWhichTabIsSelected)
{
    for (int selected : {0, 3}) {
        selectTab(selected);
        for (int i = 0; i < 5; ++i) {
            QWidget *button = bar()->findChild<QWidget *>(QStringLiteral("tabBarButton:%1").arg(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(roleOf(button), QAccessible::PageTab) << i;
            EXPECT_TRUE(stateOf(button).selectable) << i;
            EXPECT_EQ(stateOf(button).selected, i == selected) << "tab " << i << " with " << selected << " selected";
        }
    }
    EXPECT_EQ(roleOf(bar()->findChild<QWidget *>("tabBar")), QAccessible::PageTabList);
}

TEST_F(ScreenReader, ScreenReadersPressTilesSettingsRowsListRowsAndTabsAsAClickDoes)
{
    // A tile of the forms dashboard.
    QWidget *tile = nullptr;
    for (QWidget *cell : window->findChildren<QWidget *>())
        if (cell->isVisible() && cell->objectName().startsWith("gridCell:") && nameOf(cell).startsWith("Visit"))
            tile = cell;
    ASSERT_NE(tile, nullptr);
    pressAsAReaderDoes(tile);
    settle(1.1);
    ASSERT_EQ(navigation(0)->viewControllers().size(), 2) << "the tile opened its forms";

    // A row of that list.
    auto *list = shown<Tavrix::ListTableView>();
    ASSERT_NE(list, nullptr);
    pressAsAReaderDoes(list->rowView(0));
    settle();
    EXPECT_NE(qobject_cast<PeloraFormViewController *>(top(0)), nullptr) << "the row opened its form";

    // A tab.
    pressAsAReaderDoes(bar()->findChild<QWidget *>("tabBarButton:3"));
    settle();
    ASSERT_EQ(bar()->selectedIndex(), 3);

    // A Settings row.
    QWidget *stamps = nullptr;
    for (QWidget *row : top(3)->findChildren<QWidget *>("peloraMasterDetailView"))
        if (nameOf(row) == "Stamps")
            stamps = row;
    ASSERT_NE(stamps, nullptr);
    pressAsAReaderDoes(stamps);
    settle();
    EXPECT_EQ(top(3)->title(), "Stamps");
}

TEST_F(ScreenReader, ListRowsAreItemsNamedByWhatTheyShowAndTheKeyboardsRowIsAnnounced)
{
    auto forms = tab<TabOneCoordinator>(0);
    forms->showFormList(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    auto *list = shown<Tavrix::ListTableView>();
    ASSERT_NE(list, nullptr);
    Tavrix::ListTableRow *row = list->rowView(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(roleOf(row), QAccessible::ListItem);
    EXPECT_EQ(nameOf(row), "Monday round, 100% filled");
    // The row is the list's own child, as a reader walks the tree.
    QAccessibleInterface *listFace = QAccessible::queryAccessibleInterface(list);
    ASSERT_GE(listFace->childCount(), 1);
    EXPECT_EQ(listFace->child(0)->object(), row);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->parent()->object(), list);
    // Its fill bar: named, with its share, and only read: AT-SPI offers
    // no Increase or Decrease on it.
    QWidget *bar = row->findChild<QWidget *>("PeloraProgressBar");
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface *barFace = QAccessible::queryAccessibleInterface(bar);
    EXPECT_EQ(barFace->role(), QAccessible::ProgressBar);
    EXPECT_EQ(barFace->text(QAccessible::Name), "Filled");
    EXPECT_EQ(barFace->text(QAccessible::Description), "100%");
    const QStringList offered = QAccessibleBridgeUtils::effectiveActionNames(barFace);
    EXPECT_FALSE(offered.contains(QAccessibleActionInterface::increaseAction())) << offered.join(", ").toStdString();
    EXPECT_FALSE(offered.contains(QAccessibleActionInterface::decreaseAction())) << offered.join(", ").toStdString();

    // Tabbing in and arrowing on move the reader's row with the keyboard's:
    // the row is the list's focused child, selected and focused. (Qt sends
    // the matching focus and selection events only while a reader listens.)
    selectTab(2);
    auto build = tab<TabTwoCoordinator>(2);
    build->openTemplate(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    auto *rows = shown<Tavrix::ListTableView>();
    ASSERT_NE(rows, nullptr);
    QAccessibleInterface *rowsFace = QAccessible::queryAccessibleInterface(rows);
    rows->clearFocus();
    rows->setFocus(Qt::TabFocusReason);
    settleUi();
    Tavrix::ListTableRow *first = rows->rowView(0);
    ASSERT_NE(rowsFace->focusChild(), nullptr) << "Tab lands on a row";
    EXPECT_EQ(rowsFace->focusChild()->object(), first);
    EXPECT_TRUE(stateOf(first).focused);
    QTest::keyClick(rows, Qt::Key_Down);
    settleUi();
    Tavrix::ListTableRow *second = rows->rowView(1);
    ASSERT_NE(rowsFace->focusChild(), nullptr);
    EXPECT_EQ(rowsFace->focusChild()->object(), second) << "Down moves the reader too";
    EXPECT_TRUE(stateOf(second).selected);
    EXPECT_TRUE(stateOf(second).focused);
    EXPECT_FALSE(stateOf(first).selected);
    EXPECT_FALSE(stateOf(first).focused);
    EXPECT_EQ(nameOf(second), "Visitors, Counter button");
}

// The multi-line rows show "Enter Text" in grey while empty: a reader reads
// them as empty, by their title, with the placeholder as their description;
// once typed in, by what was typed.
TEST_F(ScreenReader, MultiLineRowsAreReadEmptyWithThePlaceholderAsDescription)
{
    auto *form = openNewVisitForm();
    ASSERT_NE(form, nullptr);
    const struct {
        int row;
        const char *title;
    } rows[] = {{6, "Notes"}, {7, "Serial"}, {8, "Label"}, {9, "Place"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.title);
        auto *view = qobject_cast<QTextEdit *>(form->form()->formRows().value(r.row)->rowInputView()->control());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->toPlainText(), "Enter Text") << "the placeholder shows";
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
        EXPECT_EQ(face->role(), QAccessible::EditableText);
        EXPECT_EQ(face->text(QAccessible::Name), r.title);
        EXPECT_EQ(face->text(QAccessible::Value), "");
        EXPECT_EQ(face->text(QAccessible::Description), "Enter Text");
        QAccessibleTextInterface *text = face->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), 0);
        EXPECT_EQ(text->text(0, 20), "");

        view->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(view, "Pier 4");
        settleUi();
        EXPECT_EQ(face->text(QAccessible::Value), "Pier 4");
        EXPECT_EQ(face->text(QAccessible::Description), "");
        EXPECT_EQ(text->characterCount(), 6);
        EXPECT_EQ(text->text(0, 4), "Pier");
    }
}

// Each search field, once it holds text, shows a button that empties it: a
// reader reads it by what it does.
TEST_F(ScreenReader, SearchFieldsNameTheButtonThatEmptiesThem)
{
    auto forms = tab<TabOneCoordinator>(0);
    auto pdfs = tab<TabThreeCoordinator>(1);
    const struct {
        const char *screen;
        const char *field;
        std::function<void()> open;
    } screens[] = {
        {"forms list", "searchField",
         [&] {
             forms->showFormList(nullptr, QStringLiteral("Visit"));
             settle(1.1);
         }},
        {"place search", "searchField",
         [&] {
             selectTab(0);
             auto *form = openNewVisitForm();
             ASSERT_NE(form, nullptr);
             dynamic_cast<PeloraLocationTextView *>(form->form()->formRows().value(9)->rowInputView()->control())
                 ->mapActionTapped();
             settle(1.1);
         }},
        {"PDF preview", "previewSearch",
         [&] {
             selectTab(1);
             pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
             settle(1.0);
         }},
    };
    for (const auto &s : screens) {
        SCOPED_TRACE(s.screen);
        ASSERT_NO_FATAL_FAILURE(s.open());
        QLineEdit *field = shown<QLineEdit>();
        for (QLineEdit *candidate : window->findChildren<QLineEdit *>(QString::fromUtf8(s.field)))
            if (candidate->isVisible() && !KeyboardOwnership::isBlocked(candidate))
                field = candidate;
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->objectName(), s.field);
        field->setText(QStringLiteral("tate"));
        settleUi();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
        QStringList buttons;
        for (int i = 0; i < face->childCount(); ++i)
            if (QAccessibleInterface *child = face->child(i);
                child && child->role() == QAccessible::PushButton && !child->state().invisible)
                buttons.append(child->text(QAccessible::Name));
        EXPECT_EQ(buttons, QStringList{"Clear text"});
        field->clear();
        dismissAllPresented();
    }
}

