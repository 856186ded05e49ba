// Text a person must read, at the smallest window (320 x 480) and the
// phone's (390 x 844): whole where there is room to wrap, "…" where it is
// cut, the start of a long stored text, hints beside the control they name
// (not over it), and placeholders dark enough to read (4.5:1).
#include "AccessibleRoles.h"
#include "DrawnContrast.h"
#include "WholeAppFixture.h"

#include "AWSConfigView.h"
#include "CompanyViewRow.h"
#include "ElidedLabel.h"
#include "ElidedPushButton.h"
#include "ElidedToolButton.h"
#include "FloatingButton.h"
#include "GoogleSiginInButtonView.h"
#include "LandingViewController.h"
#include "SubtitleTableViewCell.h"
#include "Toast.h"
#include "UiAppearance.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScopeGuard>

#include <cmath>
#include <functional>

namespace {

// Shared helpers for the text checks. small() is the smallest window, 320 by 480.
class ReadableText : public WholeApp {
protected:
    void small() { resizeTo(QSize(320, 480)); }
    // Settles after resizing so that layout and elision are up to date before anything is
    // measured.
    void resizeTo(const QSize &size)
    {
        window->resize(size);
        settle();
    }
    // The text field of the first CompanyViewRow under tab 3's top screen, or nullptr when there
    // is none. Callers assert on the result.
    QLineEdit *firstEditorField() const
    {
        auto *row = top(3)->findChild<CompanyViewRow *>();
        return row ? row->textField() : nullptr;
    }
};

class ReadableTextOfANewApp : public ReadableText {
protected:
    // Runs the hint test on a fixture whose seeds() returns false, unlike ReadableText.
    bool seeds() const override { return false; }
};

} // namespace

// Checks, at 320 by 480, that the five tab titles are not elided in either font, then the Settings
// sign-in row and the S3 import button.
TEST_F(ReadableText, TitlesAndButtonsThatCanWrapOrFitAreWholeAtTheSmallestWindow)
{
    small();
    // The tab titles, in the app's tab font (12 pixels of the system font)
    // with either sans font a Debian desktop has as its system font: in the
    // wider one the padded buttons do not fit, the titles themselves do.
    const QFont tabFont = UiAppearance::tabBarTitleFont();
    // Put back even when a check below stops the test: later tests use it.
    const auto restore = qScopeGuard([&] {
        UiAppearance::setTabBarTitleFont(tabFont);
        bar()->refreshItems();
        settle();
    });
    for (const char *family : {"Noto Sans", "DejaVu Sans"}) {
        // SCOPED_TRACE adds the font family to any failure inside this loop.
        SCOPED_TRACE(family);
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(12);
        UiAppearance::setTabBarTitleFont(font);
        bar()->refreshItems();
        settle();
        for (int i = 0; i < 5; ++i) {
            // The tab buttons are found by object names "tabBarButton:0" to "tabBarButton:4".
            auto *tabButton = bar()->findChild<ElidedToolButton *>(QStringLiteral("tabBarButton:%1").arg(i));
            ASSERT_NE(tabButton, nullptr);
            EXPECT_FALSE(tabButton->isElided()) << tabButton->displayedText().toStdString();
        }
    }
    // Restores the font here as well, so the Settings checks below run with the app's own tab
    // font. The guard repeats this at exit.
    UiAppearance::setTabBarTitleFont(tabFont);
    bar()->refreshItems();
    settle();

    // The sign-in row of Settings.
    selectTab(3);
    auto *signIn = top(3)->findChild<GoogleSiginInButtonView *>();
    ASSERT_NE(signIn, nullptr);
    // A non-empty tooltip is taken as a sign that the title was cut.
    EXPECT_TRUE(signIn->toolTip().isEmpty()) << "cut: " << signIn->text().toStdString();
    // Nor cut at its top or bottom edge: no ink of the title's blue there.
    const QImage drawn = signIn->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A pixel is ink when its blue exceeds both red and green by more than 60. For example, (20,
    // 90, 200) is ink and a grey of (150, 150, 160) is not.
    const auto isInk = [](QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; };
    // Only the first and last pixel rows are scanned. Ink there means the title touches an edge.
    for (int y : {0, drawn.height() - 1})
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_FALSE(isInk(drawn.pixel(x, y))) << "title ink at the edge, row " << y << ", x " << x;

    // The S3 import button.
    auto settings = tab<TabFourCoordinator>(3);
    settings->showAWSConfiguration(nullptr, top(3));
    settle();
    auto *import = top(3)->findChild<ElidedPushButton *>("importAWSConfigButton");
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->isElided()) << import->displayedText().toStdString();
    // The button must be at least as tall as its wrapped text needs at its current width.
    EXPECT_GE(import->height(), import->heightForWidth(import->width()));
    // Pops the AWS screen so tab 3 is left at its root for the tests that follow.
    back(3);
}

// Opens a PDF's preview at 320 by 480. The title must keep a third of its bar less 16 pixels, for
// example (320 - 16) / 3 = 101 pixels in a 320-pixel bar, and must show at least 6 characters.
TEST_F(ReadableText, APreviewsTitleKeepsAThirdOfItsBarBesideItsActions)
{
    small();
    selectTab(1);
    auto pdfs = tab<TabThreeCoordinator>(1);
    pdfs->showPDFList(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
    settle(1.0);
    auto *bar = window->findChild<QWidget *>("navigationBar");
    QList<ElidedLabel *> titles;
    // Several stacks can hold a navigationTitle label, so only visible ones are kept, and exactly
    // one is expected.
    for (ElidedLabel *label : window->findChildren<ElidedLabel *>("navigationTitle"))
        if (label->isVisible())
            titles.append(label);
    ASSERT_EQ(titles.size(), 1);
    ElidedLabel *title = titles.first();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(title->text(), "Monday round.pdf");
    // Cut, at this width, but readable: more than a few letters.
    EXPECT_GE(title->width(), (title->parentWidget()->width() - 16) / 3);
    EXPECT_GE(title->displayedText().size(), 6) << title->displayedText().toStdString();
    // Nothing overlaps in the bar.
    QRect used = title->geometry();
    // Only the title's siblings are checked. Hidden or zero-width parts are skipped because they
    // draw nothing.
    for (QWidget *part : title->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part != title && part->isVisible() && part->width() > 0) {
            EXPECT_FALSE(part->geometry().intersects(used)) << part->objectName().toStdString();
        }
    }
}

// For each editor, the test types a long name, saves, reopens the editor and expects the cursor at
// 0, so the start of the text is in view.
TEST_F(ReadableText, AStoredTextTooLongForItsFieldShowsItsStartWhenTheEditorOpens)
{
    small();
    selectTab(3);
    auto settings = tab<TabFourCoordinator>(3);
    const QString long_ = QStringLiteral("Start of a company name far too long for the field at this width, end");
    const struct {
        const char *editor;
        std::function<void()> open;
        const char *save;
    } editors[] = {
        {"letterhead", [&] { settings->showCompanyLetterhead(nullptr, top(3)); }, "Save company"},
        {"e-mail", [&] { settings->showEmailConfiguration(nullptr, top(3)); }, "Save Email"},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.editor);
        e.open();
        settle();
        QLineEdit *field = firstEditorField();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, long_);
        QAbstractButton *save = nullptr;
        // The save control is matched by its text or its accessible name. The last match wins.
        for (QAbstractButton *button : top(3)->findChildren<QAbstractButton *>())
            if (button->text() == e.save || button->accessibleName() == e.save)
                save = button;
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        // Advancing the test clock runs the deferred close, after which tab 3's stack is back to
        // one screen.
        MainScheduler::advance(0.2);
        settle();
        ASSERT_EQ(navigation(3)->viewControllers().size(), 1) << "saved and closed";
        e.open();
        settle();
        field = firstEditorField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), long_);
        EXPECT_EQ(field->cursorPosition(), 0) << "the end of the text shows, not its start";
        back(3);
    }
}

// Checks a standalone cell: at 320 wide the address ends in "…" (U+2026) and its tooltip holds the
// full text. At 600 wide the address is shown whole.
TEST(ReadableCells, APlaceTooLongForItsRowEndsInAnEllipsis)
{
    SubtitleTableViewCell cell(QStringLiteral("place"));
    cell.textLabel()->setText(QStringLiteral("Tate Modern"));
    cell.detailTextLabel()->setText(QStringLiteral("Bankside, London SE1 9TG, England, United Kingdom"));
    cell.resize(320, 60);
    cell.show();
    settleUi();
    auto *address = qobject_cast<ElidedLabel *>(cell.detailTextLabel());
    ASSERT_NE(address, nullptr) << "a plain label cuts the text at its edge";
    EXPECT_TRUE(address->displayedText().endsWith(QChar(0x2026))) << address->displayedText().toStdString();
    EXPECT_EQ(address->toolTip(), address->text());
    cell.resize(600, 60);
    settleUi();
    EXPECT_EQ(address->displayedText(), address->text()) << "whole where it fits";
}

TEST_F(ReadableTextOfANewApp, TheHintOfAnEmptyListIsBesideThePlusButtonNotOverIt)
{
    // Both window sizes are checked, each against Build Forms and Stamps.
    for (const QSize &size : {QSize(320, 480), QSize(390, 844)}) {
        resizeTo(size);
        const struct {
            const char *screen;
            std::function<void()> open;
            int tab;
        } screens[] = {
            {"Build Forms", [&] { selectTab(2); }, 2},
            {"Stamps",
             [&] {
                 selectTab(3);
                 tab<TabFourCoordinator>(3)->showStampList(nullptr, top(3));
             },
             3},
        };
        for (const auto &s : screens) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(s.screen).arg(size.width()).toStdString());
            s.open();
            // settle(1.1) waits past the one-second delay before the hint appears.
            settle(1.1); // the hint comes a second after the list
            ViewController *screen = top(s.tab);
            Toast *hint = Toast::current(screen);
            ASSERT_NE(hint, nullptr);
            auto *plus = screen->findChild<FloatingButton *>("floatingButton");
            ASSERT_NE(plus, nullptr);
            EXPECT_FALSE(hint->geometry().intersects(plus->geometry()))
                << "hint at " << hint->geometry().y() << "-" << hint->geometry().bottom() << ", + at "
                << plus->geometry().y();
            EXPECT_TRUE(screen->rect().contains(hint->geometry()));
            // Only Stamps was pushed onto its tab, so only that tab is popped.
            if (s.tab == 3)
                back(3);
        }
    }
}

// Measures the contrast of placeholder text in four empty fields against what is drawn around it.
// Each must reach 4.5.
TEST_F(ReadableText, PlaceholdersAreDarkEnoughToReadOnWhite)
{
    // An empty text row of a form, an empty editor row, a list's search on
    // its grey, the PDF search.
    auto *form = openNewVisitForm();
    ASSERT_NE(form, nullptr);
    QWidget *name = form->form()->formRows().value(0)->rowInputView()->control();
    auto *nameField = name->findChild<QLineEdit *>();
    // The row's control is either a QLineEdit itself or contains one.
    if (!nameField)
        nameField = qobject_cast<QLineEdit *>(name);
    ASSERT_NE(nameField, nullptr);
    ASSERT_TRUE(nameField->text().isEmpty());
    ASSERT_FALSE(nameField->placeholderText().isEmpty());
    const auto expectReadable = [this](QLineEdit *field, const char *what) {
        SCOPED_TRACE(what);
        // The field loses focus first, so it is drawn as it looks when the user is not typing in
        // it.
        field->clearFocus();
        settle();
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area(field->mapTo(window.get(), QPoint(0, 0)), field->size());
        // The middle band where the placeholder is drawn, off the edges.
        const QRect text = area.adjusted(12, area.height() / 4, -12, -area.height() / 4);
        EXPECT_GE(drawnContrast(shot, text), 4.5);
    };
    expectReadable(nameField, "form row");
    back(0);

    selectTab(3);
    tab<TabFourCoordinator>(3)->showCompanyLetterhead(nullptr, top(3));
    settle();
    ASSERT_NE(firstEditorField(), nullptr);
    expectReadable(firstEditorField(), "letterhead row");
    back(3);

    selectTab(1);
    auto pdfs = tab<TabThreeCoordinator>(1);
    pdfs->showPDFList(nullptr, QStringLiteral("Visit"));
    settle(1.1);
    auto *listSearch = top(1)->findChild<QLineEdit *>("searchField");
    ASSERT_NE(listSearch, nullptr);
    ASSERT_TRUE(listSearch->isVisible());
    expectReadable(listSearch, "list search");
    pdfs->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
    settle(1.0);
    QLineEdit *pdfSearch = nullptr;
    // Several previewSearch fields can exist. The last visible one is used.
    for (QLineEdit *field : window->findChildren<QLineEdit *>("previewSearch"))
        if (field->isVisible())
            pdfSearch = field;
    ASSERT_NE(pdfSearch, nullptr);
    expectReadable(pdfSearch, "PDF search");
}

namespace {

// The part of widget its window shows: its rectangle, in the window's
// coordinates, cut by every widget it lies in.
QRect shownPart(const QWidget *widget)
{
    // Each enclosing widget clips the rectangle. For example, a 100-wide button at x 280 in a
    // 320-wide window shows only 40 pixels, so the result differs from its full rectangle.
    const QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *around = widget->parentWidget(); around && around != window; around = around->parentWidget())
        shown = shown.intersected(QRect(around->mapTo(window, QPoint(0, 0)), around->size()));
    return shown.intersected(window->rect());
}

// Only the three elided widget types can report cut text. Any other widget counts as not cut.
bool textIsCut(const QWidget *widget)
{
    if (auto *button = qobject_cast<const ElidedPushButton *>(widget))
        return button->isElided();
    if (auto *button = qobject_cast<const ElidedToolButton *>(widget))
        return button->isElided();
    if (auto *label = qobject_cast<const ElidedLabel *>(widget))
        return label->isElided();
    return false;
}

// The columns of the window's picture where area (window coordinates) has
// ink: pixels far from the background's colour. {-1, -1}: none.
std::pair<int, int> inkColumns(const QImage &picture, const QRect &area)
{
    // Takes the background colour from the area's top-right pixel. A column counts as ink once any
    // pixel differs from it by more than 120 in summed channel differences. Against white, (200,
    // 200, 200) differs by 165 and counts, while (230, 230, 230) differs by 90 and does not.
    const QColor background = picture.pixelColor(area.right(), area.top());
    int first = -1;
    int last = -1;
    for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right()); ++x)
        for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                120) {
                if (first < 0)
                    first = x;
                last = x;
                // One ink pixel is enough for a column, so the scan moves on to the next one.
                break;
            }
        }
    return {first, last};
}

} // namespace

// What a person must read or press, at the smallest window and the phone's:
// shown whole (nothing cut by an edge, no text cut short) and, where two
// stand side by side, with air between what they draw.
TEST_F(ReadableText, ButtonsAndTitlesAreWholeAndKeepApartOnTheScreensThatCutThem)
{
    // An empty apart function means the case has nothing to keep apart.
    struct Case {
        const char *what;
        std::function<void()> open;
        std::function<QList<QWidget *>()> whole;
        // Two that stand side by side, left first; none: nothing to keep apart.
        std::function<std::pair<QWidget *, QWidget *>()> apart;
    };
    auto pdfs = [this] { return tab<TabThreeCoordinator>(1); };
    // Returns the first visible widget with that name that the keyboard is not blocked from, or
    // nullptr.
    const auto visible = [this](const QString &name) -> QWidget * {
        for (QWidget *w : window->findChildren<QWidget *>(name))
            if (w->isVisible() && !KeyboardOwnership::isBlocked(w))
                return w;
        return nullptr;
    };
    const QList<Case> cases{
        {"the landing's Continue",
         [this] {
             auto *landing = new LandingViewController;
             top(0)->present(landing);
             settle(1.0);
         },
         [visible] { return QList<QWidget *>{visible("continueButton")}; },
         {}},
        {"the preview's Back while marking up",
         [this, pdfs] {
             selectTab(1);
             pdfs()->showPDFList(nullptr, QStringLiteral("Visit"));
             settle(1.1);
             pdfs()->showPreview(nullptr, QStringLiteral("Visit"), QStringLiteral("Monday round.pdf"));
             settle(1.0);
             QWidget *markup = window->findChild<QWidget *>("previewMarkup");
             ASSERT_NE(markup, nullptr);
             QTest::mouseClick(markup, Qt::LeftButton);
             settle();
         },
         [visible] { return QList<QWidget *>{visible("navigationBackButton"), visible("previewMarkupDone")}; },
         {}},
        {"the lock dialog's Cancel and title",
         [this, pdfs] {
             selectTab(1);
             pdfs()->showPDFList(nullptr, QStringLiteral("Visit"));
             settle(1.1);
             auto *list = shown<Tavrix::ListTableView>();
             ASSERT_NE(list, nullptr);
             // "Monday round.pdf": the other one is locked already.
             const int monday =
                 AccessibleRoles::name(list->rowView(0)).contains(QStringLiteral("Monday")) ? 0 : 1;
             rowMenu(list, monday, QStringLiteral("More"));
             ASSERT_NE(AlertController::presentedAlert(), nullptr);
             AlertController::presentedAlert()->pressAction(QStringLiteral("Lock PDF"));
             settle();
         },
         [visible] {
             return QList<QWidget *>{visible("customNavigationBackButton"), visible("customNavigationTitle")};
         },
         [visible] {
             return std::pair<QWidget *, QWidget *>{visible("customNavigationBackButton"),
                                                    visible("customNavigationTitle")};
         }},
    };
    for (const QSize &size : {QSize(320, 480), QSize(390, 844)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1 at %2 x %3").arg(c.what).arg(size.width()).arg(size.height()).toStdString());
            resizeTo(size);
            c.open();
            // One grab per case serves all of its ink measurements.
            const QImage picture = window->grab().toImage();
            for (QWidget *widget : c.whole()) {
                ASSERT_NE(widget, nullptr);
                const QRect full(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
                // The widget's visible part must equal its full rectangle, so no ancestor or
                // window edge clips it.
                EXPECT_EQ(shownPart(widget), full) << widget->objectName().toStdString() << ": cut by an edge";
                EXPECT_FALSE(textIsCut(widget)) << widget->objectName().toStdString() << ": its text is cut";
                // A title on the bar's ground is drawn whole: its ink spans
                // (nearly) the width the whole title takes.
                if (auto *button = qobject_cast<QAbstractButton *>(widget);
                    button && !button->text().isEmpty() &&
                    (qobject_cast<ElidedToolButton *>(widget) || qobject_cast<ElidedPushButton *>(widget))) {
                    const auto [first, last] = inkColumns(picture, full);
                    const int whole = QFontMetrics(button->font()).horizontalAdvance(button->text());
                    EXPECT_GE(last - first + 1, whole - 6)
                        << widget->objectName().toStdString() << ": drawn cut, " << last - first + 1 << " of " << whole;
                }
            }
            if (c.apart) {
                const auto [left, right] = c.apart();
                ASSERT_TRUE(left && right);
                const auto inkOf = [&](QWidget *w) {
                    return inkColumns(picture, QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
                };
                const int leftEnds = inkOf(left).second;
                const int rightStarts = inkOf(right).first;
                ASSERT_GE(leftEnds, 0);
                ASSERT_GE(rightStarts, 0);
                // At least 12 empty columns must separate the left widget's last ink column from
                // the right widget's first.
                EXPECT_GE(rightStarts - leftEnds, 12) << "they run into each other";
            }
            // Returns to tab 0 with no presented screens and tab 1 at its root, so each case
            // starts from the same state.
            dismissAllPresented();
            for (int i = 0; i < 4; ++i)
                if (navigation(1)->viewControllers().size() > 1)
                    back(1);
            selectTab(0);
        }
    }
}
