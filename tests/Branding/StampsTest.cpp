// The stamp list and the stamp editor driven as a person does, and the
// stamp they make on a PDF.
#include "BrandingTestSupport.h"
#include "Color.h"
#include "FloatingButton.h"
#include "ListDriving.h"
#include "PDFCreator.h"
#include "PDFGenerationJob.h"
#include "StampListLocalStore.h"
#include "StampLocalStore.h"
#include "StampRow.h"
#include "StampSheet.h"
#include "StampUI.h"
#include "StampView.h"
#include "StampViewModel.h"
#include "StampVistrel.h"
#include "SwipeGesture.h"
#include "TabFourCoordinator.h"
#include "Toast.h"
#include "UnavailableDatabase.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"

#include <QPainter>
#include <QPdfDocument>
#include <QThreadPool>

using namespace branding;

namespace {

// The settings tab opening the editor, counting the list's closings and
// keeping the editor it opened.
class RecordingSettingsTab : public TabFourCoordinator {
public:
    // The base call does the pushing, and only after it returns does keepEditor read the stack's
    // top; reading it first would capture whatever screen was on top before the editor arrived.
    void editStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen,
                   const std::optional<QString> &stampName) override
    {
        TabFourCoordinator::editStamp(coordinator, screen, stampName);
        keepEditor(screen);
    }
    void newStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) override
    {
        TabFourCoordinator::newStamp(coordinator, screen);
        keepEditor(screen);
    }
    // Counts each closing of the list. The tests expect 0 while an editor only covers the list,
    // and 1 once back() leaves the list itself.
    void stampListClosed(const std::shared_ptr<CoordinatorClient> &) override { ++closings; }

    // A QPointer, so it turns null when the editor is deleted. ASSERT_TRUE(tab->editor) can then
    // tell whether an editor was opened and still exists without touching a dangling pointer.
    QPointer<StampView> editor;
    int closings = 0;

private:
    // Keeps the top screen's root view only when that screen is a HostingViewController whose root
    // is a StampView; any other top screen clears editor to null.
    void keepEditor(ViewController *screen)
    {
        auto *hosting = qobject_cast<HostingViewController *>(screen->navigationController()->topViewController());
        editor = hosting ? qobject_cast<StampView *>(hosting->rootView()) : nullptr;
    }
};

// Builds on EditorFixture's push, back, top, click and save helpers with list and editor helpers.
// The list and tab members are per-test state that those helpers share.
class Stamps : public EditorFixture {
protected:
    // The list pushed as the settings tab pushes it; its rows come a turn later.
    StampVistrel *openList()
    {
        // list is a QPointer rather than an owner, so after back() a test can check list.isNull()
        // to see that the navigation really deleted it.
        list = new StampVistrel;
        // The delegate is set before the push, so the tab receives every call the list makes,
        // including the closing counted in stampListClosed.
        list->setCoordinatorDelegate(tab);
        navigation->pushViewController(list);
        settleUi();
        // A zero-second turn runs work already queued on the scheduler; the rows only appear after
        // it.
        turn();
        return list;
    }
    StampView *openEditor(const std::optional<QString> &name = std::nullopt)
    {
        // With a name, the view model is told to fetch that stored stamp. With nullopt, the editor
        // opens blank for a new stamp.
        auto model = std::make_shared<StampViewModel>();
        model->stampNameToFetch = name;
        return push(new StampView(model, name));
    }
    // Moves the scheduler's clock on by the given seconds, then lets the UI react. Split advances
    // such as 0.9 followed by 0.1 pin a timed event to the exact second.
    static void turn(double seconds = 0)
    {
        MainScheduler::advance(seconds);
        settleUi();
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const Tavrix::ListUIModelPtr &row : list->shownRows())
            names.append(row->name.value_or("<none>"));
        return names;
    }
    Tavrix::ListTableView *table() const { return list->listView()->listTableView(); }
    // The position in shownNames is used as the table's row index. Scrolling first makes the row's
    // view exist before it is fetched. Returns nullptr when no row shows that name.
    Tavrix::ListTableRow *rowView(const QString &name)
    {
        const int index = int(shownNames().indexOf(name));
        if (index < 0)
            return nullptr;
        table()->scrollToRow(index);
        settleUi();
        return table()->rowView(index);
    }
    // ASSERT_NE here returns from swipe only, not from the calling test, so a failed lookup is
    // reported and the test carries on with its next step.
    void swipe(const QString &name, const QString &action)
    {
        Tavrix::ListTableRow *row = rowView(name);
        ASSERT_NE(row, nullptr) << name.toStdString() << " is not shown";
        Tavrix::SwipeActionButton *button = swipeOpen(row, action);
        ASSERT_NE(button, nullptr) << action.toStdString() << " is not offered";
        QTest::mouseClick(button, Qt::LeftButton);
        // settleUi handles the click; the zero-second turn then runs what the action queued, such
        // as a delete, before the caller checks the list or the store.
        settleUi();
        turn();
    }
    // What the editor's save does, as a person fills it in.
    static void fill(StampView *editor, const QStringList &texts)
    {
        // Texts go into the rows in order: name, stamped by, designation, company. A shorter list
        // leaves the later rows as they were.
        for (int i = 0; i < texts.size(); ++i)
            typeInto(editor->rows().at(i), texts.at(i));
    }
    // A fresh store object on each call, so the answer comes from what was saved, not from any
    // editor's view model.
    static std::optional<Stamp> stored(const QString &name) { return StampLocalStore().fetch(name); }
    static QStringList storedNames()
    {
        QStringList names;
        // A failed read (nullopt) counts as no stamps at all.
        for (const Stamp &stamp : StampListLocalStore().allStamps().value_or(QList<Stamp>()))
            names.append(stamp.stampName.value_or("<none>"));
        return names;
    }
    // Saves straight to the store, bypassing the editor, with the action set equal to the name.
    // save returns an optional error, so an empty result means the stamp was stored.
    static void store(const QString &name, const QString &theme = "Blue", const QString &by = {})
    {
        Stamp stamp;
        stamp.stampName = name;
        stamp.stampAction = name;
        stamp.stampTheme = theme;
        stamp.stampedByName = by;
        ASSERT_FALSE(StampListLocalStore().save(stamp));
    }
    static QString toastText()
    {
        // Returns the text of the most recent visible toast, or an empty string when none is
        // shown, which the tests compare against "".
        const QList<Toast *> toasts = Toast::visibleToasts();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }

    // A fresh tab for each test, so closings always starts at 0 and editor starts null.
    std::shared_ptr<RecordingSettingsTab> tab = std::make_shared<RecordingSettingsTab>();
    QPointer<StampVistrel> list;
};

} // namespace

// Worked timing: nothing is shown at 0.9 s; the hint appears at 1.0 s, is still there at 7.9 s and
// is gone by 8.1 s. That is a one-second delay followed by about seven seconds on screen.
TEST_F(Stamps, AnEmptyListShowsTheHintOneSecondLaterForSevenSecondsAtEveryShowing)
{
    openList();
    EXPECT_EQ(top()->title(), "Stamps");
    EXPECT_TRUE(shownNames().isEmpty());
    turn(0.9);
    EXPECT_EQ(toastText(), "");
    turn(0.1);
    EXPECT_EQ(toastText(), "Tap '+' to create a new stamp");
    turn(6.9);
    EXPECT_EQ(toastText(), "Tap '+' to create a new stamp");
    turn(0.2);
    EXPECT_EQ(toastText(), "");

    // Back from an editor left without saving: the hint again.
    click(list->floatingButton());
    // Waits for the floating button's press animation before the editor is checked.
    turn(0.2);
    ASSERT_TRUE(tab->editor);
    back();
    turn();
    // After coming back, the one-second delay restarts, so the hint shows again.
    turn(1.0);
    EXPECT_EQ(toastText(), "Tap '+' to create a new stamp");
}

// The list is closed before the one-second mark. The tab counts one closing, the list object is
// deleted, and the pending hint shows no toast when its time comes.
TEST_F(Stamps, TheDelayedHintDoesNothingOnceTheListIsGone)
{
    openList();
    back();
    settleUi();
    EXPECT_EQ(tab->closings, 1);
    EXPECT_TRUE(list.isNull()); // deleted with nothing holding it
    turn(1.0);
    EXPECT_TRUE(Toast::visibleToasts().isEmpty());
}

TEST_F(Stamps, PlusFillRedSaveAddsTheCardAndStoresARosePictureWithWhiteMargins)
{
    openList();
    click(list->floatingButton());
    // Waits for the floating button's press animation, as the earlier test does after its click.
    turn(0.2); // the button's press animation
    StampView *editor = tab->editor;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(isShown(editor));
    EXPECT_EQ(top()->title(), "Stamp");
    QStringList placeholders;
    for (StampRow *row : editor->rows())
        placeholders.append(row->textField()->placeholderText());
    EXPECT_EQ(placeholders, QStringList({"Stamp Action Name", "Stamped By", "Designation", "Company"}));
    EXPECT_EQ(editor->preview()->theme(), Themeable::blue());

    fill(editor, {"Approved", "Jane Doe", "Inspector", "Acme"});
    click(swatch(editor, "Red"));
    EXPECT_EQ(editor->preview()->theme(), Themeable::red());
    save(editor);
    EXPECT_EQ(top(), list);
    turn();
    EXPECT_EQ(shownNames(), QStringList({"Approved"}));

    const std::optional<Stamp> stamp = stored("Approved");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->stampAction, "Approved");
    EXPECT_EQ(stamp->stampedByName, "Jane Doe");
    EXPECT_EQ(stamp->stampedByDesignation, "Inspector");
    EXPECT_EQ(stamp->stampedByCompanyName, "Acme");
    EXPECT_EQ(stamp->stampTheme, "Red");
    ASSERT_TRUE(stamp->stampImage);
    const QImage picture = QImage::fromData(*stamp->stampImage).convertToFormat(QImage::Format_RGB32);
    // Checks the picture is 350 by 180. The columns sampled below are 0, 3 and 6 and 343, 346 and
    // 349, all within 10 pixels of the left and right edges. Every row is checked, and a grey
    // level under 100 counts as dark.
    ASSERT_EQ(picture.size(), QSize(350, 180));
    // The card's top-left is Rose; the 10-point margins beside it are never black.
    EXPECT_LT(std::abs(picture.pixelColor(14, 4).green() - Color::paletteRose().green()), 12);
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x : {0, 3, 6, 343, 346, 349})
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    }
    EXPECT_EQ(dark, 0);
}

// Theme names match case-sensitively. "TxtBlue" and lowercase "red" both fall back to the blue
// preview, while the view model keeps the stored string unchanged.
TEST_F(Stamps, OpeningAStoredStampFillsItsFieldsFromItsNameAndTheme)
{
    const struct {
        QString theme;
        Themeable expected;
    } cases[] = {
        {"Red", Themeable::red()},     {"Yellow", Themeable::yellow()},
        {"Green", Themeable::green()}, {"TxtBlue", Themeable::blue()}, // a letterhead theme keeps Blue
        {"red", Themeable::blue()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme.toStdString());
        Stamp stamp;
        stamp.stampName = "Checked";
        stamp.stampAction = "Something else"; // the name is what shows
        stamp.stampedByName = "J. Doe";
        stamp.stampedByCompanyName = "Acme";
        stamp.stampTheme = c.theme;
        // Every case saves under the same name, "Checked", so each iteration overwrites the
        // previous one before the editor reopens it.
        ASSERT_FALSE(StampLocalStore().save(stamp));
        StampView *editor = openEditor("Checked");
        QStringList texts;
        for (StampRow *row : editor->rows())
            texts.append(row->textField()->text());
        // The empty third field is the designation, which this stamp never set.
        EXPECT_EQ(texts, QStringList({"Checked", "J. Doe", "", "Acme"}));
        EXPECT_EQ(editor->viewModel()->stampTheme.value(), c.theme);
        EXPECT_EQ(editor->preview()->theme(), c.expected);
        back();
    }
}

// Leading and trailing blanks are trimmed before checks. "APPROVED " becomes the stored "APPROVED"
// and raises the replace prompt, while "  REJECTED  " is saved as "REJECTED". A name that is empty
// after trimming gets the details alert.
TEST_F(Stamps, ABlankNameGivesTheAlertAndBlanksAroundANameAreDropped)
{
    store("APPROVED", "Green", "First");
    const struct {
        const char *typed;
        const char *alert; // none: saved and the editor closes
        const char *field; // what the name field shows at the alert
    } cases[] = {
        {"", "Please give details / Please enter stamp name", ""},
        {"   ", "Please give details / Please enter stamp name", ""},
        // Not a second stamp that passes for the stored one: that one, replaced on "Replace".
        {"APPROVED ", "Replace stamp? / ", "APPROVED"},
        {"  REJECTED  ", nullptr, "REJECTED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        StampView *editor = openEditor();
        fill(editor, {c.typed, "Jane"});
        save(editor);
        if (c.alert) {
            EXPECT_EQ(editor->rows().at(0)->textField()->text(), c.field);
            EXPECT_TRUE(alertText().startsWith(c.alert)) << alertText().toStdString();
            // The replace prompt offers "Cancel"; the details alert offers "Ok". Either way the
            // editor stays open, and back() closes it.
            pressAlert(alertText().startsWith("Replace") ? "Cancel" : "Ok");
            EXPECT_TRUE(isShown(editor));
            back();
        } else {
            EXPECT_FALSE(isShown(editor));
        }
    }
    EXPECT_EQ(storedNames(), QStringList({"APPROVED", "REJECTED"}));
    // "First" is still the stamped-by name, which proves the cancelled replace left the stored
    // stamp untouched.
    EXPECT_EQ(stored("APPROVED")->stampedByName, "First");

    // However a stamp reaches the store, its name keeps the rule.
    Stamp stamp = *stored("APPROVED");
    // Checked at the store level: a trailing blank, all blanks, and a zero-width space inside the
    // name. StampLocalStore refuses each with invalidName, StampListLocalStore also returns an
    // error, and neither saves anything.
    for (const QString &name : {QStringLiteral("APPROVED "), QStringLiteral("  "),
                                QStringLiteral("APPR") + QChar(0x200B) + QStringLiteral("OVED")}) {
        stamp.stampName = name;
        const std::optional<DatabaseError> refused = StampLocalStore().save(stamp);
        ASSERT_TRUE(refused) << name.toStdString();
        EXPECT_EQ(refused->code(), DatabaseError::Code::invalidName);
        EXPECT_TRUE(StampListLocalStore().save(stamp)) << name.toStdString();
    }
    EXPECT_EQ(storedNames(), QStringList({"APPROVED", "REJECTED"}));
}

TEST_F(Stamps, ANameAnotherStampHasAsksFirst)
{
    store("Approved", "Green", "First");
    store("Rejected", "Red", "Second");
    const Stamp approved = *stored("Approved");

    // A new stamp under a stored name: cancelling keeps both and the editor.
    StampView *editor = openEditor();
    fill(editor, {"Approved", "Intruder"});
    save(editor);
    EXPECT_TRUE(alertText().startsWith("Replace stamp? / ")) << alertText().toStdString();
    pressAlert("Cancel");
    ASSERT_TRUE(isShown(editor));
    // The whole stored stamp compares equal, so cancelling changed none of its fields.
    EXPECT_EQ(stored("Approved"), approved);
    EXPECT_EQ(storedNames(), QStringList({"Approved", "Rejected"}));

    // An edited stamp renamed to another's name: agreeing replaces that one.
    back();
    editor = openEditor("Rejected");
    fill(editor, {"Approved"});
    save(editor);
    pressAlert("Replace");
    EXPECT_FALSE(isShown(editor));
    // After "Replace", "Approved" holds the edited stamp's data: its stamped-by "Second" and theme
    // "Red".
    EXPECT_EQ(stored("Approved")->stampedByName, "Second");
    EXPECT_EQ(stored("Approved")->stampTheme, "Red");
    // Renaming leaves the stamp under the old name as it was.
    EXPECT_EQ(storedNames(), QStringList({"Approved", "Rejected"}));

    // Re-saving a stamp under its own name is a plain update.
    editor = openEditor("Approved");
    fill(editor, {"Approved", "Third"});
    save(editor);
    // Saving under the stamp's own name shows no prompt at all.
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_FALSE(isShown(editor));
    EXPECT_EQ(stored("Approved")->stampedByName, "Third");
}

TEST_F(Stamps, AFailedSaveShowsErrorAndKeepsTheEditor)
{
    StampView *editor = openEditor();
    fill(editor, {"Approved"});
    {
        // The database is unavailable only inside this block, and isInPlace guards against passing
        // without the failure ever happening. After the block the store can be read again, so an
        // empty store proves nothing was saved.
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        save(editor);
        EXPECT_TRUE(alertText().startsWith("Error / ")) << alertText().toStdString();
        pressAlert("OK");
    }
    ASSERT_TRUE(isShown(editor));
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(Stamps, TheListKeepsTheDatabaseOrderAndATapOpensTheStamp)
{
    store("Zeta");
    store("Alpha");
    openList();
    // The list keeps the order stamps were stored in, not alphabetical order, so row 1 is "Alpha".
    EXPECT_EQ(shownNames(), QStringList({"Zeta", "Alpha"}));
    tapListRow(table(), 1);
    ASSERT_TRUE(tab->editor);
    EXPECT_TRUE(isShown(tab->editor));
    EXPECT_EQ(tab->editor->rows().at(0)->textField()->text(), "Alpha");
    EXPECT_EQ(tab->closings, 0); // covered, not closed
    back();
    turn();
    EXPECT_EQ(top(), list);
    // The first back() returns to the list; this second one closes it, which is the first closing
    // counted.
    back();
    EXPECT_EQ(tab->closings, 1);
}

TEST_F(Stamps, DeleteRemovesAtOnceAndDeletingTheLastBringsTheHintBack)
{
    store("Approved");
    store("Rejected");
    openList();
    // With stamps present, a full second passes and still no hint shows.
    turn(1.0);
    EXPECT_TRUE(Toast::visibleToasts().isEmpty());
    swipe("Approved", "Delete");
    EXPECT_EQ(shownNames(), QStringList({"Rejected"}));
    EXPECT_EQ(storedNames(), QStringList({"Rejected"}));
    swipe("Rejected", "Delete");
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_TRUE(storedNames().isEmpty());
    // Deleting the last stamp starts the one-second hint delay again.
    turn(1.0);
    EXPECT_EQ(toastText(), "Tap '+' to create a new stamp");
}

TEST_F(Stamps, AFailedDeleteSaysWhy)
{
    store("Approved");
    openList();
    {
        // The delete runs while the database is unavailable; after the error alert is dismissed,
        // the stamp is still stored.
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        swipe("Approved", "Delete");
        EXPECT_TRUE(alertText().startsWith("Error / ")) << alertText().toStdString();
        pressAlert("OK");
    }
    EXPECT_EQ(storedNames(), QStringList({"Approved"}));
}

TEST_F(Stamps, ANameWithPdfGetsThePDFRowActionsOfWhichOnlyDeleteActs)
{
    store("final.pdf");
    openList();
    // For the stored name final.pdf the row offers More, Rename and Email. Each is swiped and
    // clicked, and none presents an alert, pushes a screen or changes the store.
    for (const char *action : {"More", "Rename", "Email"}) {
        SCOPED_TRACE(action);
        swipe("final.pdf", QString::fromUtf8(action));
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        EXPECT_EQ(top(), list);
        EXPECT_EQ(storedNames(), QStringList({"final.pdf"}));
    }
    swipe("final.pdf", "Delete");
    EXPECT_TRUE(storedNames().isEmpty());
}

namespace {

// Points PDFCreator's documents root at the test's documents folder for the test's duration,
// keeping the previous root so TearDown can restore it.
class StampedPDF : public Stamps {
protected:
    void SetUp() override
    {
        Stamps::SetUp();
        m_previousDocuments = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(root.documents());
    }
    void TearDown() override
    {
        // Waits up to 30 seconds for work on the global pool to finish while the test root is
        // still set, and only then restores the previous root.
        QThreadPool::globalInstance()->waitForDone(30000);
        PDFCreator::setDocumentsRoot(m_previousDocuments);
        Stamps::TearDown();
    }

private:
    QString m_previousDocuments;
};

// A loose band around a pink: red above 230, green and blue each strictly between 130 and 200. It
// is used to pick out the stamp card's pixels on the rendered page.
bool isRose(QRgb pixel)
{
    return qRed(pixel) > 230 && qGreen(pixel) > 130 && qGreen(pixel) < 200 && qBlue(pixel) > 130 && qBlue(pixel) < 200;
}

} // namespace

TEST_F(StampedPDF, TheChosenStampShowsOnThePDFWithNoBlackBandsBesideIt)
{
    StampView *editor = openEditor();
    fill(editor, {"Approved", "Jane Doe", "Inspector", "Acme"});
    click(swatch(editor, "Red"));
    save(editor);

    // StampSheet::image looks up the stamp just saved under "Approved" and supplies it as the
    // stamp input alongside one room entry; ASSERT_TRUE(inputs.stamp) confirms a stamp was found.
    PDFGenerationInputs inputs = PDFGenerationJob::snapshot(
        {PDFModel(QStringLiteral("Room"), QStringLiteral("Kitchen"))}, QStringLiteral("Visit"),
        QStringLiteral("Inspection"), std::nullopt, StampSheet::image(QStringLiteral("Approved")));
    ASSERT_TRUE(inputs.stamp);
    const PDFResult result = PDFGenerationJob::makeFinalPDF(inputs);
    ASSERT_TRUE(result.isWritten()) << result.reason().toStdString();

    QPdfDocument document;
    ASSERT_EQ(document.load(result.path()), QPdfDocument::Error::None);
    const QSizeF points = document.pagePointSize(0);
    // QtPdf leaves the paper transparent: laid on white, as a viewer shows it.
    QImage page((points * 2).toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, document.render(0, page.size()));
    // The stamp's card: the box of its Rose pixels.
    QRect card;
    for (int y = 0; y < page.height(); ++y) {
        // Reading the scan line as QRgb is valid because Format_RGB32 stores one 32-bit value per
        // pixel.
        const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (isRose(line[x]))
                card |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(card.isEmpty()) << "no stamp on the page";
    // Wider than tall, like the 350 by 180 picture.
    EXPECT_GT(card.width(), card.height());
    // Beside the card, where the picture's margins lie, nothing dark.
    int dark = 0;
    // The band scales with the card: 12 pixels for a 330-wide card, 7 for a 200-wide one (2400 /
    // 330 rounds down to 7), and never fewer than 4. It is checked from two pixels outside each
    // side edge, skipping pixels that fall off the page; a grey level under 90 counts as dark.
    const int band = std::max(4, card.width() * 12 / 330);
    for (int y = card.top(); y <= card.bottom(); ++y) {
        for (int dx = 2; dx <= band; ++dx) {
            for (int x : {card.left() - dx, card.right() + dx}) {
                if (page.rect().contains(x, y))
                    dark += qGray(page.pixel(x, y)) < 90 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(dark, 0);
    // When PELORA_DUMP is set, the rendered page is saved and the card's rectangle logged for
    // inspection; this does not change the test's result.
    if (qEnvironmentVariableIsSet("PELORA_DUMP")) {
        page.save("/tmp/brand-stamped.png");
        qInfo() << card;
    }
}
