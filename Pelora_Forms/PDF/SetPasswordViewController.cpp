/*
 * Asks for a new PDF password twice, refuses an empty or unconfirmed one, hands a private copy to
 * setPasswordCallback with indexPath, then overwrites every copy of the typed text. reportValue is
 * the submit hook; closed also runs forgetPasswords, so cancelling wipes the text as well. A
 * bottom disclosure label is placed by viewDidLayoutSubviews, which lifts it above the Done
 * toolbar while that bar is shown. The bar is watched through an event filter installed once it is
 * polished, so its show, hide and resize events redo that layout.
 */
#include "SetPasswordViewController.h"

#include "LocalizationTable.h"
#include "PeloraDoneToolbar.h"
#include "PeloraFormModel.h"
#include "PeloraTemplateNameForm.h"
#include "SecretWipe.h"

#include <QChildEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

SetPasswordViewController::SetPasswordViewController(QWidget *parent)
    : NameDialogViewController(passwordRows(),
                               Texts{localizedString(QStringLiteral("Enter New Password")),
                                     localizedString(QStringLiteral("Add New Password")),
                                     localizedString(QStringLiteral("Save"))},
                               parent)
{
    setObjectName(QStringLiteral("SetPasswordViewController"));
}

// The order matters: reportValue takes the first row as the password and row 1 as its
// confirmation.
NameDialogViewController::Rows SetPasswordViewController::passwordRows()
{
    return {std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderPwdTextField,
                                              localizedString(QStringLiteral("New Password"))),
            std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderPwdTextField,
                                              localizedString(QStringLiteral("Confirm Password")))};
}

QLabel *SetPasswordViewController::disclosureLabel()
{
    // Made once and parented to the dialog; because the pointer is a QPointer, a deleted label is
    // built again on the next call.
    if (!m_disclosureLabel) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("disclosureLabel"));
        label->setText(localizedString(QStringLiteral("Password encrypted PDF does not support video attachment")));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        QPalette look = label->palette();
        look.setColor(QPalette::Window, Qt::white);
        look.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(look);
        QFont font = label->font();
        font.setPixelSize(15);
        font.setWeight(QFont::Light);
        label->setFont(font);
        m_disclosureLabel = label;
    }
    return m_disclosureLabel;
}

void SetPasswordViewController::viewDidLoad()
{
    NameDialogViewController::viewDidLoad();
    layoutDisclosureLabel();
}

void SetPasswordViewController::layoutDisclosureLabel()
{
    // Above the form, so it stays visible while typing.
    disclosureLabel()->raise();
    disclosureLabel()->show();
    // Places the label at once instead of waiting for the next layout pass.
    viewDidLayoutSubviews();
}

void SetPasswordViewController::viewDidLayoutSubviews()
{
    NameDialogViewController::viewDidLayoutSubviews();
    // Until disclosureLabel() has built the label, there is nothing to place.
    if (!m_disclosureLabel)
        return;
    // Above the "Done" bar while a password is typed, so it stays in sight.
    const PeloraDoneToolbar *bar = PeloraDoneToolbar::find(this);
    // Only a visible bar that is a direct child of this dialog counts; any other bar leaves the
    // lift at 0.
    const int lift = bar && bar->isVisible() && bar->parentWidget() == this ? bar->height() : 0;
    // Example: height 600 with a visible 44 px bar gives y = 600 − 44 − 15 − 44 = 497; width 300
    // gives x 5 and width 290. The max keeps the width at 0 when the dialog is narrower than 10
    // px.
    m_disclosureLabel->setGeometry(5, height() - lift - 15 - 44, std::max(0, width() - 10), 44);
}

bool SetPasswordViewController::event(QEvent *event)
{
    // Polished, the child is a whole bar (when added it is still being made).
    if (event->type() == QEvent::ChildPolished) {
        if (auto *bar = qobject_cast<PeloraDoneToolbar *>(static_cast<QChildEvent *>(event)->child()))
            bar->installEventFilter(this);
    }
    return NameDialogViewController::event(event);
}

bool SetPasswordViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (qobject_cast<PeloraDoneToolbar *>(watched) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        viewDidLayoutSubviews();
    // The base result is returned, so the bar still receives its own events.
    return NameDialogViewController::eventFilter(watched, event);
}

bool SetPasswordViewController::reportValue()
{
    std::optional<QString> password = firstValue();
    // An empty password would "lock" the file with no protection at all.
    if (!password || password->isEmpty() || !indexPath) {
        showEmptyPasswordAlert();
        return false;
    }
    const Rows &rows = formModel();
    const std::shared_ptr<PeloraRowInputTemplate> confirm =
        rows.size() > 1 && rows.at(1) ? rows.at(1)->inputType() : nullptr;
    // The two optionals are compared, so a confirmation field with no value counts as a mismatch.
    if (!confirm || confirm->checkedInValue() != password) {
        showMismatchAlert();
        return false;
    }
    // The callback gets a copy of its own, overwritten once it returns; the
    // dialog's own copies are overwritten for all their holders.
    QString handed(password->constData(), password->size());
    password.reset();
    if (setPasswordCallback) {
        // Called through a local copy, so the function stays alive even if the callback reassigns
        // setPasswordCallback.
        const SetPasswordCallback callback = setPasswordCallback;
        callback(handed, *indexPath);
    }
    SecretWipe::wipe(handed);
    // Runs after the callback has returned, so the callback can still use the password during the
    // call.
    forgetPasswords();
    return true;
}

void SetPasswordViewController::forgetPasswords()
{
    // The text fields (and their change filters), the rows' values and the
    // last press's records share the typed text's buffers, and all of them
    // let go of them here: the buffers are overwritten first.
    QStringList copies;
    for (QLineEdit *field : findChildren<QLineEdit *>())
        copies.append(field->text());
    for (const std::shared_ptr<PeloraRowTemplate> &row : formModel()) {
        const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr;
        if (input && input->checkedInValue())
            copies.append(*input->checkedInValue());
    }
    // With no builder records, value_or gives an empty list and the loop does nothing.
    for (const FormBuilderModel &record : form()->peloraBuilderModel().value_or(QList<FormBuilderModel>())) {
        if (record.checkedInValue)
            copies.append(*record.checkedInValue);
    }
    for (QString &copy : copies)
        SecretWipe::wipeEverywhere(copy);
    // Holders are released only after the wipe above; releasing them first could free buffers
    // while they still held the text.
    form()->forgetPeloraBuilderModel();
    for (const std::shared_ptr<PeloraRowTemplate> &row : formModel()) {
        if (const std::shared_ptr<PeloraRowInputTemplate> input = row ? row->inputType() : nullptr)
            input->setCheckedInValue(std::nullopt);
    }
    // Also forgets the fields' undo history.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setText(QString());
}

void SetPasswordViewController::showEmptyPasswordAlert()
{
    showAlert(localizedString(QStringLiteral("Please enter password")),
              localizedString(QStringLiteral("Please enter a password")));
}

void SetPasswordViewController::showMismatchAlert()
{
    showAlert(localizedString(QStringLiteral("Passwords do not match")),
              localizedString(QStringLiteral("Please type the same password in both fields.")));
}

void SetPasswordViewController::closed()
{
    // Wipes before notifying the delegate, even when the dialog closes without saving.
    forgetPasswords();
    // Nothing is reported when no delegate is set.
    if (const auto delegate = coordinatorDelegate())
        delegate->closed(coordinator());
}
