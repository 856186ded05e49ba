#include "BrandingEditorView.h"

#include "AlertController.h"
#include "BrandingSaveButton.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "ThemeSwatchButton.h"
#include "ThemeSwatchLabel.h"
#include "UiAppearance.h"
#include "ViewController.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

BrandingEditorView::BrandingEditorView(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_scrollArea(new QScrollArea(this))
{
    setWindowTitle(title);
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setObjectName(QStringLiteral("editorScrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("editorContent"));
    UiAppearance::fillBackground(content, UiAppearance::backgroundColor());
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 15, 0, 15);
    m_column->setSpacing(4);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea);
}

ViewController *BrandingEditorView::hostScreen() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(w))
            return screen;
    }
    return nullptr;
}

void BrandingEditorView::dismiss()
{
    ViewController *host = hostScreen();
    if (!host)
        return;
    NavigationController *navigation = host->navigationController();
    if (navigation && navigation->topViewController() == host)
        navigation->popViewController();
    else if (host->isPresented())
        host->dismiss();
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
                                                           std::function<void(ThemeType)> choose)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("swatches"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<ThemeSwatchButton *> swatches;
    for (ThemeSwatchLabel *label : labels) {
        auto *swatch = new ThemeSwatchButton(label, row);
        const ThemeType type = label->themeType();
        connect(swatch, &QAbstractButton::clicked, this, [choose, type] { choose(type); });
        swatches.append(swatch);
        layout->addWidget(swatch);
    }
    addItem(row, Qt::AlignHCenter);
    return swatches;
}

void BrandingEditorView::chooseTheme(ThemeType type, CurrentValueSubject<Themeable> &theme,
                                     CurrentValueSubject<QString> &name)
{
    selectedTheme() = Themeable::of(type);
    theme.send(selectedTheme());
    name.send(Themeable::name(type));
}

void BrandingEditorView::addSaveButton(const QString &title, std::function<void()> action)
{
    m_column->addStretch(1);
    m_saveButton = new BrandingSaveButton(title);
    m_saveButton->buttonPressedAction = std::move(action);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(m_saveButton);
    m_column->addLayout(row);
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
    ViewController *host = hostScreen();
    if (!host) {
        qWarning().noquote() << "No screen to show the alert on:" << alert->windowTitle();
        alert->deleteLater();
        return;
    }
    if (NavigationController *navigation = host->navigationController())
        navigation->present(alert);
    else
        host->present(alert);
}

void BrandingEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restored window is no new showing: what was typed stays.
    if (event->spontaneous())
        return;
    appear();
    emit appeared();
}
