/*
 * Builds the e-mail settings screen from a table of four rows and a save button. Each row is a
 * label beside a CompanyViewRow bound to one of the view model's text subjects. appear reloads the
 * stored values through setUp, and save stores them before the screen closes.
 */
#include "EmailView.h"

#include "CompanyViewRow.h"
#include "EmailViewModel.h"
#include "LocalizationTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

EmailView::EmailView(std::shared_ptr<EmailViewModel> viewModel, QWidget *parent)
    : BrandingEditorView(localizedString(QStringLiteral("Configure Email")), parent), m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("EmailView"));
    EmailViewModel &model = *m_viewModel;
    // The placeholders are spelled as the app has always shown them.
    const struct {
        const char *label;
        CurrentValueSubject<QString> *value;
        const char *placeholder;
    } rows[] = {
        {"Sub:", &model.subject, "Subject"},
        {"To:", &model.emailTo, "Email To ( , seperated values)"},
        {"cc:", &model.emailCC, "Email CC ( , seperated values)"},
        {"Body", &model.emailBody, "Email Body"},
    };
    for (const auto &row : rows) {
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(localizedString(QString::fromUtf8(row.label)), line);
        label->setObjectName(QStringLiteral("rowLabel"));
        label->setFixedWidth(40);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel { color: black; font-size: 17px; }"));
        // Centred on the field, above the row's room for the shadow.
        layout->addWidget(label, 0, Qt::AlignTop);
        auto *field = new CompanyViewRow(*row.value, QString::fromUtf8(row.placeholder), line);
        // Matching the text field's height centres the label on the field rather than on the whole
        // row.
        label->setFixedHeight(field->textField()->height());
        label->setBuddy(field->textField());
        layout->addWidget(field, 1);
        // Kept so rows() can hand out the fields; the widgets themselves belong to their line
        // widget.
        m_rows.append(field);
        addItem(line);
    }
    addSpacer(30);
    addSpacer(20);
    QPointer<EmailView> self = this;
    // The button holds a QPointer instead of this, so a tap after the view is gone does nothing.
    addSaveButton(localizedString(QStringLiteral("Save Email")), [self] {
        if (self)
            self->save();
    });
}

EmailView::~EmailView() = default;

void EmailView::appear()
{
    m_viewModel->setUp();
}

void EmailView::save()
{
    if (const std::optional<DatabaseError> error = m_viewModel->save()) {
        showError(*error);
        return;
    }
    dismiss();
}
