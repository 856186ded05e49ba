/*
 * Builds a white column with four parts: a list of configuration file rows, a full-width import
 * button, a wrapped explanation and a link to the storage setup page. The constructor subscribes
 * to the view model's published files, and each publication rebuilds the rows through showFiles.
 * push wires the hosting screen's willAppear to appear, which asks the model to read the folder
 * again. The import button opens a document picker while m_shows is false. When the picker closes,
 * the list is read again and any import error is shown in an alert.
 */
#include "AWSConfigView.h"

#include "AWSConfigViewModel.h"
#include "AWSStorageConfiguration.h"
#include "AWSStorageSettings.h"
#include "AlertController.h"
#include "Color.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "DocumentPickerView.h"
#include "ElidedPushButton.h"
#include "ExternalURLOpener.h"
#include "HostingViewController.h"
#include "JSONDataView.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "UiAppearance.h"
#include "WebAddressPolicy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

AWSConfigView::AWSConfigView(QWidget *parent)
    : QWidget(parent), m_viewModel(std::make_shared<AWSConfigViewModel>()), m_fileList(new QVBoxLayout),
      m_importButton(new ElidedPushButton(importTitle())), m_explanation(new QLabel(explanationText())),
      m_knowMore(new QPushButton(localizedString(QStringLiteral("Click to know more"))))
{
    setObjectName(QStringLiteral("AWSConfigView"));
    // The title of the screen that shows it, as the settings menu names it.
    setWindowTitle(Constants::Navigation::awsS3Configuration());
    UiAppearance::fillBackground(this, Qt::white);
    // Parented to this, the column becomes the view's own layout. It has no side margins and a
    // 15-point margin at the bottom.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 15);
    column->setSpacing(0);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("awsConfigFiles"));
    // The list widget now owns m_fileList, so rows added later land inside it, above the import
    // button.
    list->setLayout(m_fileList);
    m_fileList->setContentsMargins(0, 0, 0, 0);
    m_fileList->setSpacing(0);
    column->addWidget(list);
    column->addSpacing(10);

    // The app colour, white text, full width less 10 points on each side; on a
    // narrow window the title takes two lines rather than widening the screen.
    m_importButton->setObjectName(QStringLiteral("importAWSConfigButton"));
    m_importButton->setCursor(Qt::PointingHandCursor);
    m_importButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_importButton->setMaximumLineCount(2);
    const QString app = appBlueColor().name();
    // %1 is used twice, so the border is the same colour as the background until focus turns it
    // black.
    m_importButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1; border-radius: 4px;"
                       " padding: 16px; font-size: 17px; }"
                       "QPushButton:focus { border-color: black; }")
            .arg(app));
    auto *importRow = new QHBoxLayout;
    importRow->setContentsMargins(10, 0, 10, 0);
    importRow->addWidget(m_importButton);
    column->addLayout(importRow);
    connect(m_importButton, &QPushButton::clicked, this, &AWSConfigView::toggleShows);

    // The three stretches have equal factors, so leftover height is shared evenly above the
    // explanation, between it and the link, and below the link.
    column->addStretch(2);
    m_explanation->setObjectName(QStringLiteral("awsConfigExplanation"));
    m_explanation->setWordWrap(true);
    // This 15-pixel, normal-weight font is reused for the link below, so the two texts match.
    QFont text = m_explanation->font();
    text.setPixelSize(15);
    text.setWeight(QFont::Normal);
    m_explanation->setFont(text);
    m_explanation->setStyleSheet(QStringLiteral("color: black;"));
    auto *explanationRow = new QHBoxLayout;
    explanationRow->setContentsMargins(16, 0, 16, 0);
    explanationRow->addWidget(m_explanation);
    column->addLayout(explanationRow);
    column->addStretch(2);

    m_knowMore->setObjectName(QStringLiteral("knowMoreLink"));
    m_knowMore->setFlat(true);
    m_knowMore->setCursor(Qt::PointingHandCursor);
    m_knowMore->setFont(text);
    m_knowMore->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px; }"
                                             "QPushButton:focus { text-decoration: underline; }")
                                  .arg(Color::blue().name()));
    column->addWidget(m_knowMore, 0, Qt::AlignHCenter);
    connect(m_knowMore, &QPushButton::clicked, this, &AWSConfigView::openSetupPage);
    column->addStretch(2);

    // The guard lets the callback do nothing if it runs after this view is destroyed.
    QPointer<AWSConfigView> self = this;
    m_cancellable = m_viewModel->files.sink([self](const QList<Files> &files) {
        if (self)
            self->showFiles(files);
    });
}

AWSConfigView::~AWSConfigView()
{
    // Ends the subscription before any member is destroyed, so no later publication can run
    // showFiles during teardown.
    m_cancellable.reset();
}

HostingViewController *AWSConfigView::push(ViewController *from)
{
    auto *view = new AWSConfigView;
    // The new view is handed to the hosting screen. The result is null when `from` has no stack,
    // and then the view is not connected.
    HostingViewController *hosting = HostingViewController::push(from, view);
    // Pushed now, shown on the next turn: connected before it appears.
    if (hosting)
        connect(hosting, &HostingViewController::willAppear, view, &AWSConfigView::appear);
    return hosting;
}

QString AWSConfigView::importTitle()
{
    // Joins four separately localized parts with single spaces: "Import AWS", the configuration's
    // display name and "json".
    return localizedString(QStringLiteral("Import AWS")) + QLatin1Char(' ') + AWSStorageConfiguration::displayName() +
           QLatin1Char(' ') + localizedString(QStringLiteral("json"));
}

QString AWSConfigView::explanationText()
{
    // The localized sentence, a space, the display name and a closing phrase, ending with a
    // trailing space.
    return localizedString(QStringLiteral(
               "Save PDF files to your AWS S3 bucket by uploading configuration JSON. Please reach us at 'Settings -> "
               "Contact us' if you need any help in setting up the AWS")) +
           QLatin1Char(' ') + AWSStorageConfiguration::displayName() +
           localizedString(QStringLiteral(" json for your AWS S3 account")) + QLatin1Char(' ');
}

void AWSConfigView::appear()
{
    m_viewModel->refreshFiles();
}

void AWSConfigView::showFiles(const QList<Files> &files)
{
    // Deleting the old row buttons also takes them out of the layout. The list is then cleared so
    // it holds no dangling pointers.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const Files &file : files) {
        // Each row is created without a parent, and addWidget below reparents it into the list
        // widget.
        auto *row = new ElidedPushButton(file.name);
        row->setObjectName(QStringLiteral("awsConfigFile"));
        row->setCursor(Qt::PointingHandCursor);
        // A long name ends in "…" rather than widening the screen.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: black; background: white;"
                                          " border: none; border-bottom: 1px solid %1; padding: 12px 16px;"
                                          " font-size: 17px; }"
                                          "QPushButton:focus { background: %2; }")
                               .arg(UiAppearance::separatorColor().name(), Color::paletteMist().name()));
        // The name is copied so the lambda keeps its own string after `files`, which lives only
        // for this call, is gone.
        const QString name = file.name;
        // `this` is the context: deleting the row on the next rebuild drops this connection.
        connect(row, &QPushButton::clicked, this, [this, name] { openFile(name); });
        m_fileList->addWidget(row);
        m_rows.append(row);
    }
    // Keys go through the screen top to bottom: the files, then the button
    // and the link.
    if (!m_rows.isEmpty()) {
        // The order is set only when there are rows; with none, the default tab order stays.
        QWidget::setTabOrder(m_rows.last(), m_importButton);
        QWidget::setTabOrder(m_importButton, m_knowMore);
    }
}

void AWSConfigView::toggleShows()
{
    // Only one picker at a time: m_shows goes back to false only in pickerClosed.
    if (m_shows)
        return;
    HostingViewController *host = HostingViewController::hosting(this);
    // With no hosting screen nothing is presented, and m_shows stays false so a later click can
    // try again.
    if (!host)
        return;
    m_shows = true;
    QPointer<AWSConfigView> self = this;
    // The callback receives the import error, or no value when the picker closed without one.
    DocumentPickerView::present(host, [self](const std::optional<QString> &importError) {
        if (self)
            self->pickerClosed(importError);
    });
}

void AWSConfigView::pickerClosed(const std::optional<QString> &importError)
{
    m_shows = false;
    // The list is read again whether or not a file was imported, so the rows match the folder
    // after the picker.
    m_viewModel->refreshFiles();
    if (importError)
        showAlert(localizedString(QStringLiteral("Error")), *importError);
}

void AWSConfigView::openFile(const QString &name)
{
    JSONDataView::push(HostingViewController::hosting(this), name);
}

void AWSConfigView::openSetupPage()
{
    // A text that does not parse under strict mode gives an invalid URL, and WebAddressPolicy
    // decides whether it may be opened.
    const QUrl page(AWSStorageSettings::load().setupPage, QUrl::StrictMode);
    const QString refusal = WebAddressPolicy::refusal(page);
    // A non-empty refusal means nothing is opened; the reason goes only to the console.
    if (!refusal.isEmpty()) {
        ConsoleLog::print(QStringLiteral("The setup guide is not opened: %1").arg(refusal));
        return;
    }
    ExternalURLOpener::shared().openURL(page);
}

void AWSConfigView::showAlert(const QString &title, const QString &message)
{
    HostingViewController *host = HostingViewController::hosting(this);
    // Without a hosting screen the alert is not shown at all.
    if (!host)
        return;
    auto *alert = new AlertController(title, message);
    alert->addAction(localizedString(QStringLiteral("OK")));
    // The alert is presented through the host's navigation controller when it has one, and from
    // the host itself otherwise.
    if (NavigationController *navigation = host->navigationController())
        navigation->present(alert);
    else
        host->present(alert);
}
