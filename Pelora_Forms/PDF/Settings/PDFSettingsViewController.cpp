#include "PDFSettingsViewController.h"

#include "AlertController.h"
#include "BundleResource.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "KeyboardOwnership.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormRow.h"
#include "PeloraSelectImageView.h"
#include "TabBarController.h"
#include "UiAppearance.h"
#include "ViewAnimator.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <cmath>

// The screen as its view model sees it.
class PDFSettingsViewController::View : public PDFSettingsView {
public:
    explicit View(PDFSettingsViewController *screen) : PDFSettingsView(screen), m_screen(screen) {}
    void showSaveError(const QString &reason) override { m_screen->showSaveError(reason); }

private:
    PDFSettingsViewController *m_screen;
};

PDFSettingsViewController::PDFSettingsViewController(QWidget *parent)
    : ViewController(parent), m_view(new View(this)), m_formModel(PDFSettingsViewModel::initialMenu())
{
    setObjectName(QStringLiteral("PDFSettingsViewController"));
}

PDFSettingsViewController::~PDFSettingsViewController()
{
    // The subscription holds this screen: it ends first.
    m_cancellable.reset();
}

void PDFSettingsViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    setTitle(Constants::NavBar::settingsTitle());
}

void PDFSettingsViewController::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController()) {
        const QList<ViewController *> items = tabs->viewControllers();
        if (items.size() > 3) {
            items[3]->tabBarItem().title = Constants::NavBar::settingsTitle();
            items[3]->tabBarItemChanged();
        }
    }
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    ViewAnimator::fadeIn(this, 0.75, 0.3);
    setUpViewModel();
    attachForm();
    configureForm();
}

void PDFSettingsViewController::viewDidAppear(bool)
{
    restorePlace();
}

void PDFSettingsViewController::viewWillDisappear(bool)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // The row that opened a setting's screen was noted when it was pressed:
    // the screen has the focus by now.
    if (!m_place)
        rememberPlace();
    if (m_form) {
        unpin(m_form);
        m_form->hide();
    }
}

void PDFSettingsViewController::setUpViewModel()
{
    m_cancellable.reset();
    m_viewModel = std::make_unique<PDFSettingsViewModel>(m_view);
    bindViewModel();
    // A stored record arrives before this returns: the form is rebuilt.
    m_viewModel->executeRead();
}

void PDFSettingsViewController::bindViewModel()
{
    QPointer<PDFSettingsViewController> self = this;
    m_cancellable = m_viewModel->passSubject->sink([self](const std::optional<Rows> &rows) {
        if (self && rows)
            self->showRows(*rows);
    });
}

namespace {

std::shared_ptr<PeloraRowInputTemplate> watermarkInput(const PDFSettingsViewController::Rows &rows)
{
    const QString title = localizedString(QStringLiteral("PDF Watermark"));
    for (const std::shared_ptr<PeloraRowTemplate> &row : rows)
        if (row && row->rowHeader() && row->rowHeader()->title() == title)
            return row->inputType();
    return nullptr;
}

} // namespace

void PDFSettingsViewController::showRows(const Rows &rows)
{
    // A watermark typed and not saved yet stays while the screen does (the
    // person went to another tab or setting and came back).
    const std::shared_ptr<PeloraRowInputTemplate> typed = m_form ? watermarkInput(m_formModel) : nullptr;
    const std::shared_ptr<PeloraRowInputTemplate> incoming = watermarkInput(rows);
    if (typed && incoming && typed->checkedInValue())
        incoming->setCheckedInValue(typed->checkedInValue());
    m_formModel = rows;
    // A menu rebuilt while on screen is put on at once, keeping its place;
    // one out of view is put on when the screen appears. (The row that opened
    // a setting's screen was noted when it was pressed.)
    const bool shown = isAppeared() && m_form && m_form->isVisible();
    if (shown && !m_place)
        rememberPlace();
    if (m_form) {
        unpin(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    m_form = new PeloraForm(m_formModel, false, this);
    m_form->hide();
    configureForm();
    if (shown) {
        attachForm();
        restorePlace();
    }
}

void PDFSettingsViewController::rememberPlace()
{
    if (!m_form)
        return;
    Place place;
    place.scroll = m_form->verticalScrollBar()->value();
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_form->isAncestorOf(focus)) {
        place.submitFocused = focus == m_form->submitButton();
        const QList<PeloraFormRow *> rows = m_form->formRows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.at(i)->isAncestorOf(focus))
                place.focusedRow = static_cast<int>(i);
    }
    m_place = place;
}

void PDFSettingsViewController::restorePlace()
{
    if (!m_place || !m_form || !isAppeared())
        return;
    const Place place = *m_place;
    m_place.reset();
    // Once the new menu is laid out: its height is known only then.
    QPointer<PeloraForm> form = m_form;
    QMetaObject::invokeMethod(
        form,
        [form, place] {
            if (!form || !form->isVisible())
                return;
            form->verticalScrollBar()->setValue(place.scroll);
            QWidget *target = nullptr;
            if (place.submitFocused)
                target = form->submitButton();
            else if (place.focusedRow >= 0 && place.focusedRow < form->formRows().size())
                target = KeyboardOwnership::firstFocusable(form->formRows().at(place.focusedRow));
            // As when the window comes back: the place is kept, the editing
            // of a field that had the focus is not taken up again (its Done
            // bar would lie over the tab bar) until the person types.
            if (target)
                target->setFocus(Qt::ActiveWindowFocusReason);
        },
        Qt::QueuedConnection);
}

void PDFSettingsViewController::configureForm()
{
    if (!m_form)
        return;
    m_form->titleLabel()->setText(localizedString(QString()));
    m_form->setSubmitButtonTitle(localizedString(QStringLiteral("Save settings")));
    // The menu's one picture is the logo, kept no larger than this: a
    // large photo is read at that size.
    for (PeloraSelectImageView *logo : m_form->findChildren<PeloraSelectImageView *>())
        logo->setLongestPictureSide(PDFSettingsViewModel::maximumLogoSide);
    QPointer<PDFSettingsViewController> self = this;
    m_form->submitAction = [self](const std::optional<QList<PDFModel>> &) {
        if (self)
            self->saveSettings();
    };
}

void PDFSettingsViewController::attachForm()
{
    if (!m_form)
        m_form = new PeloraForm(m_formModel, false, this);
    layoutForm();
    QPointer<PDFSettingsViewController> self = this;
    m_form->navigationCallBack = [self](const QString &title) {
        if (self)
            self->openSetting(title);
    };
    m_form->imageSelected = [self] {
        if (self)
            self->saveSettings();
    };
}

void PDFSettingsViewController::layoutForm()
{
    m_form->parentViewController = this;
    const int top = static_cast<int>(std::lround(Constants::NavBar::contentTopOffset()));
    pinToContent(m_form, QMargins(0, top, 0, 0));
    m_form->show();
}

void PDFSettingsViewController::saveSettings()
{
    if (!m_viewModel)
        return;
    m_viewModel->writeModel = m_formModel;
    m_viewModel->saveSettings();
}

void PDFSettingsViewController::showSaveError(const QString &reason)
{
    ConsoleLog::print(QStringLiteral("PDF settings not saved: %1").arg(reason));
    auto *alert = new AlertController(localizedString(QStringLiteral("Error")),
                                      localizedString(QStringLiteral("The settings could not be saved.")) +
                                          QLatin1Char('\n') + reason);
    alert->addAction(QStringLiteral("OK"));
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        alert->deleteLater();
}

void PDFSettingsViewController::openSetting(const QString &title)
{
    const auto delegate = coordinatorDelegate();
    if (!delegate)
        return;
    rememberPlace();
    const std::shared_ptr<CoordinatorClient> client = coordinator();
    if (title == Constants::Navigation::pdfFontSize()) {
        delegate->showPDFFontSize(client, this);
    } else if (title == Constants::Navigation::companyLetterhead()) {
        delegate->showCompanyLetterhead(client, this);
    } else if (title == Constants::Navigation::emailConfiguration()) {
        delegate->showEmailConfiguration(client, this);
    } else if (title == Constants::Navigation::stamps()) {
        delegate->showStampList(client, this);
    } else if (title == Constants::Navigation::awsS3Configuration()) {
        delegate->showAWSConfiguration(client, this);
    } else if (title == Constants::Navigation::userGuide()) {
        if (const std::optional<QUrl> guide = BundleResource::url(QStringLiteral("manual"), QStringLiteral("pdf")))
            delegate->showUserGuide(client, *guide);
    } else if (title == Constants::Navigation::contactUs()) {
        delegate->showContactUs(client);
    } else if (title == Constants::Navigation::contactUsOnWhatsapp()) {
        delegate->openChat();
    } else if (title == Constants::Navigation::privacyPolicy()) {
        delegate->showPrivacyPolicy(client);
    } else if (title == Constants::Navigation::termsAndConditions()) {
        delegate->showTerms(client);
    } else if (title == Constants::Navigation::updateLatestVersion()) {
        delegate->openStorePage();
    }
}
