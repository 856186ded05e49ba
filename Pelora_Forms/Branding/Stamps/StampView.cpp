/*
 * Builds the stamp editor the same way as the letterhead editor: four bound text rows, swatches, a
 * live preview and a save button, all on the view model's subjects. Saving runs in steps: trim the
 * name, refuse an empty one with an alert, ask before replacing a stamp of that name, then store,
 * which renders a fresh stamp to a picture, saves, and closes or shows the error.
 */
#include "StampView.h"

#include "AlertController.h"
#include "BlueButtonText.h"
#include "Constants.h"
#include "GreenButtonText.h"
#include "LocalizationTable.h"
#include "RedButtonText.h"
#include "StampRow.h"
#include "StampUI.h"
#include "StampViewModel.h"
#include "ViewSnapshot.h"
#include "YellowButtonText.h"

#include <QPointer>

StampView::StampView(std::shared_ptr<StampViewModel> viewModel, const std::optional<QString> &stampNameToFetch,
                     QWidget *parent)
    : BrandingEditorView(localizedString(QStringLiteral("Stamp")), parent), m_viewModel(std::move(viewModel)),
      m_stampNameToFetch(stampNameToFetch)
{
    setObjectName(QStringLiteral("StampView"));
    StampViewModel &model = *m_viewModel;
    const std::pair<CurrentValueSubject<QString> *, const char *> rows[] = {
        {&model.stampActionName, "Stamp Action Name"},
        {&model.stampedByName, "Stamped By"},
        {&model.stampedByDesgination, "Designation"},
        {&model.stampedByCompany, "Company"},
    };
    for (const auto &[value, placeholder] : rows) {
        auto *row = new StampRow(*value, QString::fromUtf8(placeholder));
        m_rows.append(row);
        addItem(row);
    }
    addSpacer(30);
    // The callbacks capture a QPointer, so a tap that arrives after the view is gone does nothing.
    QPointer<StampView> self = this;
    m_swatches = addSwatches({new BlueButtonText, new GreenButtonText, new YellowButtonText, new RedButtonText},
                             [self](ThemeType type) {
                                 if (self)
                                     self->selectTheme(type);
                             },
                             model.theme);
    addSpacer(30);
    m_preview = new StampUI(model.theme, model.stampActionName, model.stampedByName, model.stampedByDesgination,
                            model.stampedByCompany);
    m_preview->setBottomRoom(6);
    addItem(m_preview);
    addSpacer(20);
    addSaveButton(localizedString(QStringLiteral("Save stamp")), [self] {
        if (self)
            self->save();
    });
}

StampView::~StampView() = default;

void StampView::appear()
{
    m_viewModel->setUp();
}

void StampView::selectTheme(ThemeType type)
{
    chooseTheme(type, m_viewModel->theme, m_viewModel->stampTheme);
}

void StampView::save()
{
    // Blanks around the name are never meant: "Approved " would be a second
    // stamp that passes for "Approved", and blanks alone no name at all. The
    // field shows the name that is saved.
    const QString typed = m_viewModel->stampActionName.value();
    const QString name = typed.trimmed();
    // Sent only when trimming changed it: "  Approved " goes back to the row as "Approved", the
    // name that is checked and saved below.
    if (name != typed)
        m_viewModel->stampActionName.send(name);
    if (name == Constants::emptyString()) {
        auto *alert = new AlertController(localizedString(QStringLiteral("Please give details")),
                                          localizedString(QStringLiteral("Please enter stamp name")));
        alert->addAction(localizedString(QStringLiteral("Ok")));
        presentAlert(alert);
        return;
    }
    // When the view model reports that the name already belongs to another stored stamp, storing
    // waits for the person's answer.
    if (m_viewModel->replacesAnotherStamp()) {
        askBeforeReplacing();
        return;
    }
    store();
}

void StampView::askBeforeReplacing()
{
    const QString name = m_viewModel->stampActionName.value();
    auto *alert = new AlertController(
        localizedString(QStringLiteral("Replace stamp?")),
        localizedString(QStringLiteral("A stamp named “%1” is already stored. Saving replaces its texts, colour and "
                                       "picture."))
            .arg(name));
    QPointer<StampView> self = this;
    alert->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    // The name is captured when the alert is raised; if the field holds a different name by the
    // time Replace is tapped, nothing is stored.
    alert->addAction(localizedString(QStringLiteral("Replace")), AlertAction::Style::Destructive, [self, name] {
        // Only the stamp the person agreed to replace.
        if (self && self->m_viewModel->stampActionName.value() == name)
            self->store();
    });
    presentAlert(alert);
}

void StampView::store()
{
    StampViewModel &model = *m_viewModel;
    // A separate StampUI bound to the same values is rendered, so the picture does not depend on
    // the preview's on-screen size.
    StampUI stamp(model.theme, model.stampActionName, model.stampedByName, model.stampedByDesgination,
                  model.stampedByCompany);
    model.stampImage.send(ViewSnapshot::snapshot(stamp));
    // On an error the screen stays with the texts as typed; only a successful save dismisses it.
    if (const std::optional<DatabaseError> error = model.save()) {
        showError(*error);
        return;
    }
    dismiss();
}
