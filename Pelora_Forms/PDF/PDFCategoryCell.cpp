/*
 * A dashboard tile for one PDF folder, with a "…" button that opens a small popover offering Share
 * and Delete. configure keeps the folder's grid model in data and shows its title and count; both
 * actions read the folder name from data. Share hands Documents/PDF/<name> to the shared folder
 * actions. Delete defers, asks for confirmation on the screen found by presenter, deletes through
 * the folder actions and dispatches a DeletedAction so the dashboard refreshes.
 */
#include "PDFCategoryCell.h"

#include "AlertController.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "Color.h"
#include "Constants.h"
#include "DeletedAction.h"
#include "GridViewReducer.h"
#include "ImageAssets.h"
#include "KuvConstants.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "PDFFolderActions.h"
#include "ViewController.h"

#include <QVBoxLayout>

PDFCategoryCell::PDFCategoryCell(QWidget *parent) : DashboardTileCell(QStringLiteral("folder"), parent)
{
    setUpTile();
}

PDFCategoryCell::~PDFCategoryCell() = default;

void PDFCategoryCell::setUpTile()
{
    moreButton = new QPushButton(containerView);
    moreButton->setObjectName(QStringLiteral("moreButton"));
    // It shows only "…": say what it opens.
    moreButton->setAccessibleName(QStringLiteral("More"));
    moreButton->setFixedSize(36, 30);
    moreButton->setIcon(ImageAssets::tintedIcon(QStringLiteral("more"), Qt::white, QSize(24, 24)));
    moreButton->setIconSize(QSize(24, 24));
    moreButton->setFlat(true);
    moreButton->setCursor(Qt::PointingHandCursor);
    moreButton->setToolTip(QStringLiteral("More"));
    moreButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                             "QPushButton:pressed { background: rgba(255,255,255,0.2);"
                                             " border-radius: 6px; }"));
    // The button sits at the top of the tile's top row, top-aligned.
    topRow()->addWidget(moreButton, 0, Qt::AlignTop);
    connect(moreButton, &QPushButton::clicked, this, [this] { moreAction(); });
}

void PDFCategoryCell::configure(const std::optional<PeloraGridModel> &model)
{
    const std::optional<QString> name = model ? model->templateName : std::nullopt;
    const QString allPDFs = Constants::NavBar::allPDFsTitle();
    // Example: "Invoices" shows as "Invoices PDF"; the all-PDFs tile shows its title unchanged;
    // with no model, the title is " PDF" and the count is empty.
    showTexts(name == allPDFs ? allPDFs : name.value_or(QString()) + QStringLiteral(" PDF"),
              model ? model->count.value_or(QString()) : QString());
    // The actions read data later, so it must always match the tile on show.
    data = model;
}

void PDFCategoryCell::moreAction()
{
    auto *stack = new QWidget;
    stack->setObjectName(QStringLiteral("moreMenu"));
    // 80×70 holds the two 35-pixel-high buttons, stacked with no spacing.
    stack->setFixedSize(80, 70);
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignHCenter);
    QFont font(QStringLiteral("HelveticaNeue"));
    font.setPixelSize(static_cast<int>(KuvConstants::LandingScreen::Metrics::titleFontSize()));
    const auto addButton = [&](const QString &title, const QColor &color, void (PDFCategoryCell::*action)()) {
        auto *button = new QPushButton(title, stack);
        button->setObjectName(title.toLower() + QStringLiteral("Button"));
        button->setFixedSize(80, 35);
        button->setFont(font);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                                             "QPushButton:pressed { background: #e5e5e5; }")
                                  .arg(color.name()));
        // The connection lives as long as the menu, but the cell may go first; the QPointer turns
        // a late click into nothing.
        QPointer<PDFCategoryCell> self = this;
        connect(button, &QPushButton::clicked, stack, [self, action] {
            if (self)
                (self->*action)();
        });
        layout->addWidget(button);
    };
    addButton(QStringLiteral("Share"), appBlueColor(), &PDFCategoryCell::shareTapAction);
    addButton(QStringLiteral("Delete"), Qt::red, &PDFCategoryCell::deleteTapAction);
    // A new menu replaces any earlier one held in popover.
    popover = std::make_unique<PopoverMenu>();
    popover->show(stack, moreButton);
}

void PDFCategoryCell::shareTapAction()
{
    if (popover)
        popover->dismiss();
    const QString documents = AppPaths::documents();
    // Without a documents path or a folder name, nothing is shared; the menu is closed all the
    // same.
    if (documents.isEmpty() || !data || !data->templateName)
        return;
    const QString folder = documents + QStringLiteral("/PDF/") + *data->templateName;
    PDFFolderActions::shared()->shareFolder(folder, presenter());
}

void PDFCategoryCell::deleteTapAction()
{
    if (popover)
        popover->dismiss();
    // The folder is fixed now: the grid may give this cell another tile
    // while the confirmation is up.
    const std::optional<PeloraGridModel> folder = data;
    QPointer<PDFCategoryCell> self = this;
    // Deferred out of the click handler; the copied folder and the QPointer keep the later call
    // valid even if the cell is reused or gone.
    MainScheduler::after(0.0, this, [self, folder] {
        if (self)
            self->confirmDeletion(folder);
    });
}

void PDFCategoryCell::confirmDeletion(const std::optional<PeloraGridModel> &folder)
{
    ViewController *host = presenter();
    // With no screen to present on, there is no confirmation and so no deletion.
    if (!host)
        return;
    auto *alert = new AlertController(localizedString(QStringLiteral("Confirm delete")),
                                      localizedString(QStringLiteral("Are you sure to delete the folder?")));
    alert->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    QPointer<PDFCategoryCell> self = this;
    // The deletion needs only the copied folder, so it runs even if the cell has been destroyed;
    // only closing the menu needs the cell.
    alert->addAction(QStringLiteral("Delete"), AlertAction::Style::Destructive, [self, folder] {
        if (!folder || !folder->templateName)
            return;
        // A failed deletion is reported by the folder actions; the dashboard
        // refreshes all the same and shows what is left on disk.
        PDFFolderActions::shared()->deleteFolder(*folder->templateName);
        if (self && self->popover)
            self->popover->dismiss();
        // Without a store, the grid is not told to refresh.
        if (const auto store = GridViewReducer::shared().store())
            store->dispatch(DeletedAction(true, IndexPath()));
    });
    host->present(alert);
}

ViewController *PDFCategoryCell::presenter() const
{
    // Tries the tile's own app window first, then the key window, then its widget ancestors;
    // returns null when none has a screen.
    if (auto *window = qobject_cast<AppWindow *>(this->window()); window && window->rootViewController())
        return window->rootViewController();
    if (AppWindow *key = AppWindow::keyWindow(); key && key->rootViewController())
        return key->rootViewController();
    // Not in the app's window: the outermost screen this tile is part of.
    ViewController *outermost = nullptr;
    // Each screen found overwrites the last one, so the loop ends with the outermost.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *screen = qobject_cast<ViewController *>(w))
            outermost = screen;
    return outermost;
}
