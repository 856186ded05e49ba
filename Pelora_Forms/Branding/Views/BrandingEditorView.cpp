/*
 * Base widget of the branding editors: a vertical column that subclasses fill in order with items,
 * spacers, a swatch row and a save button. push wraps an editor in a hosting screen and ties that
 * screen's first willAppear to appear(). Swatch taps go through chooseTheme, which updates the
 * shared selected theme and the editor's subjects. A subscription on the shown theme keeps the
 * matching swatch checked. Alerts go to the hosting screen's navigation controller when there is
 * one, otherwise to the screen itself.
 */
#include "BrandingEditorView.h"

#include "AlertController.h"
#include "BrandingSaveButton.h"
#include "HostingViewController.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "ThemeSwatchButton.h"
#include "ThemeSwatchLabel.h"
#include "UiAppearance.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

BrandingEditorView::BrandingEditorView(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_column(new QVBoxLayout(this))
{
    // The hosting screen's title.
    setWindowTitle(title);
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    // The column sits 15 points below the top and 15 above the bottom, with 4 points between
    // items.
    m_column->setContentsMargins(0, 15, 0, 15);
    m_column->setSpacing(4);
}

HostingViewController *BrandingEditorView::push(ViewController *from, BrandingEditorView *editor)
{
    HostingViewController *hosting = HostingViewController::push(from, editor);
    // Pushed now, shown on the next turn: connected before it appears. Read
    // once: a later appearance (back from another tab) keeps what was typed.
    if (hosting)
        connect(hosting, &HostingViewController::willAppear, editor, &BrandingEditorView::appear,
                Qt::SingleShotConnection);
    // Null when HostingViewController::push gave no screen, so callers check before using it.
    return hosting;
}

HostingViewController *BrandingEditorView::hostScreen() const
{
    return HostingViewController::hosting(this);
}

void BrandingEditorView::dismiss()
{
    // Does nothing when the editor is not hosted.
    if (HostingViewController *host = hostScreen())
        host->close();
}

void BrandingEditorView::addItem(QWidget *item, Qt::Alignment alignment)
{
    m_column->addWidget(item, 0, alignment);
}

void BrandingEditorView::addSpacer(int points)
{
    m_column->addSpacing(points);
}

QList<ThemeSwatchButton *> BrandingEditorView::addSwatches(const QList<ThemeSwatchLabel *> &labels,
                                                           std::function<void(ThemeType)> choose,
                                                           CurrentValueSubject<Themeable> &shown)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("swatches"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<ThemeSwatchButton *> swatches;
    for (ThemeSwatchLabel *label : labels) {
        auto *swatch = new ThemeSwatchButton(label, row);
        const ThemeType type = label->themeType();
        // The lambda holds its own copies of choose and type. With the editor as context, the
        // connection is dropped when the editor is destroyed.
        connect(swatch, &QAbstractButton::clicked, this, [choose, type] { choose(type); });
        swatches.append(swatch);
        layout->addWidget(swatch);
    }
    addItem(row, Qt::AlignHCenter);
    // QPointer lets the sink skip any swatch that has already been deleted.
    QList<QPointer<ThemeSwatchButton>> held(swatches.cbegin(), swatches.cend());
    // Checking one auto-exclusive swatch unchecks the others in the same row. Themes are compared
    // as whole values, each built fresh by Themeable::of.
    m_swatchState = shown.sink([held](const Themeable &theme) {
        for (const QPointer<ThemeSwatchButton> &swatch : held)
            if (swatch && Themeable::of(swatch->themeType()) == theme)
                swatch->setChecked(true);
    });
    return swatches;
}

void BrandingEditorView::chooseTheme(ThemeType type, CurrentValueSubject<Themeable> &theme,
                                     CurrentValueSubject<QString> &name)
{
    // The shared value is set before either send, so anything reacting to theme or name already
    // reads the new selection.
    selectedTheme() = Themeable::of(type);
    theme.send(selectedTheme());
    name.send(Themeable::name(type));
}

void BrandingEditorView::addSaveButton(const QString &title, std::function<void()> action)
{
    // The button gets its parent when its row layout joins the column.
    m_saveButton = new BrandingSaveButton(title);
    m_saveButton->buttonPressedAction = std::move(action);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(m_saveButton);
    m_column->addLayout(row);
    // A taller screen leaves the room below the button.
    m_column->addStretch(1);
}

void BrandingEditorView::showAlert(const QString &title, const QString &message)
{
    auto *alert = new AlertController(title, message);
    alert->addAction(localizedString(QStringLiteral("OK")));
    presentAlert(alert);
}

void BrandingEditorView::showError(const DatabaseError &error)
{
    showAlert(localizedString(QStringLiteral("Error")), error.reason());
}

void BrandingEditorView::presentAlert(ViewController *alert)
{
    HostingViewController *host = hostScreen();
    if (!host) {
        qWarning().noquote() << "No screen to show the alert on:" << alert->windowTitle();
        // With no screen to show it, the alert is deleted instead of being left without an owner.
        alert->deleteLater();
        return;
    }
    // The navigation controller is preferred so the alert covers the whole tab rather than only
    // this screen.
    if (NavigationController *navigation = host->navigationController())
        navigation->present(alert);
    else
        host->present(alert);
}
