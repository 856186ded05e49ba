/*
 * Turns the row builder's input into one stored template row, and fills the builder from a stored
 * row for editing. Construction makes an interactor and subscribes to its single-row subject;
 * setting a key then reads, and the sink keeps outputModel and calls applyReadRow, which writes
 * each value into the screen's rows through fillRow and has the screen rebuild. For saving,
 * executeWrite runs makeTemplate: it picks values out of writeModel by row title, checks title,
 * kind and options, writes through the interactor and turns any DatabaseError into an alert.
 */
#include "FormBuilderViewModel.h"

#include "Constants.h"
#include "LocalizationTable.h"
#include "PeloraSwitchValues.h"
#include "PickerOptions.h"

#include <QPointer>

namespace {

// Only the two picker kinds count as choices; only they need an "Options" row.
bool isChoiceKind(const std::optional<QString> &kind)
{
    return kind == Constants::BuilderRows::optionsPicker() || kind == Constants::BuilderRows::multiOptionsPicker();
}

// Blank is missing: a title or kind of spaces names nothing a person can
// tell apart.
bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// The first match wins, so a second record with the same title is never read; nullptr when none
// matches.
const FormBuilderModel *firstTitled(const QList<FormBuilderModel> &records, const QString &title)
{
    for (const FormBuilderModel &record : records) {
        if (record.title == title)
            return &record;
    }
    return nullptr;
}

// Absent both when no record has the title and when that record holds no value.
std::optional<QString> valueOf(const QList<FormBuilderModel> &records, const QString &title)
{
    const FormBuilderModel *record = firstTitled(records, title);
    return record ? record->checkedInValue : std::nullopt;
}

// An option the "Options" row was opened with that holds a comma cannot be
// written back: the row's text would split it into several. Only while the
// text is still the one the row was opened with.
std::optional<QString> optionWithComma(const FormBuilderModel &options)
{
    // Example: options ["a,b", "c"] join to "a,b,c"; while the text is still that, "a,b" is
    // returned. Once the text is edited it is taken as typed.
    if (!options.options || options.checkedInValue != options.options->join(QLatin1Char(',')))
        return std::nullopt;
    for (const QString &option : *options.options) {
        if (option.contains(QLatin1Char(',')))
            return option;
    }
    return std::nullopt;
}

} // namespace

FormBuilderViewModel::FormBuilderViewModel(FormBuilderView *view) : ViewModelProtocol(view)
{
    setUp();
}

void FormBuilderViewModel::setTemplateId(std::optional<QString> templateId)
{
    m_templateId = std::move(templateId);
    // No key means a new row: nothing is read and the screen keeps its blank form.
    if (m_templateId)
        executeRead();
}

void FormBuilderViewModel::setUp()
{
    passSubject = std::make_shared<RowsSubject>();
    execute();
}

void FormBuilderViewModel::execute()
{
    interactor = std::make_shared<FormBuilderInteractor>();
    interactor->setUp();
    addObserver();
}

void FormBuilderViewModel::addObserver()
{
    // With no subject there is nothing to watch, and any earlier subscription is dropped.
    if (!interactor || !interactor->passSubjectForTemplate) {
        cancellableForTemplate.reset();
        return;
    }
    // The weak pointer expires with m_alive when this view model is destroyed, so a value arriving
    // after that touches nothing.
    std::weak_ptr<const char> alive = m_alive;
    cancellableForTemplate =
        interactor->passSubjectForTemplate->sink([this, alive](const std::optional<CodableRecord> &value) {
            if (alive.expired() || !value)
                return;
            // A record of another type is ignored and the screen is left as it was.
            if (const PeloraFormTemplate *row = value->as<PeloraFormTemplate>()) {
                outputModel = *row;
                applyReadRow();
            }
        });
}

void FormBuilderViewModel::executeRead()
{
    if (!interactor)
        return;
    interactor->templateId = m_templateId;
    interactor->executeReadTemplate();
}

void FormBuilderViewModel::executeWrite()
{
    // A failed check or write stores false, so didStoreRow reports only the latest attempt.
    m_rowStored = makeTemplate();
}

void FormBuilderViewModel::fillRow(PeloraRowTemplate &row, const PeloraFormTemplate &stored, FormBuilderView *view)
{
    const std::shared_ptr<PeloraRowHeaderTemplate> header = row.rowHeader();
    const std::shared_ptr<PeloraRowInputTemplate> input = row.inputType();
    if (!header || !input)
        return;
    const std::optional<QString> title = header->title();
    if (title == Constants::BuilderRows::rowTitle()) {
        input->setCheckedInValue(stored.title.value_or(Constants::emptyString()));
    } else if (title == Constants::BuilderRows::isMandatory()) {
        // A stored row with no mandatory value shows as the switch's no.
        input->setCheckedInValue(stored.isMandatory.value_or(textValue(PeloraSwitchValues::no)));
    } else if (title == Constants::BuilderRows::inputType()) {
        input->setCheckedInValue(stored.inputType.value_or(Constants::emptyString()));
        // A text or video kind hands no options to the view.
        if (view && isChoiceKind(input->checkedInValue()))
            view->setArrOptions(stored.options);
    }
}

void FormBuilderViewModel::applyReadRow()
{
    if (!outputModel)
        return;
    // The view may go while its rows are filled (a row's callback can close it).
    QPointer<FormBuilderView> screen = view;
    FormBuilderView::Rows rows = screen ? screen->formModel() : FormBuilderView::Rows();
    for (const std::shared_ptr<PeloraRowTemplate> &row : rows) {
        if (row)
            fillRow(*row, *outputModel, screen);
    }
    // Kept even when the screen is gone, so a later save still carries the read row's key.
    existingPrimaryId = outputModel->primaryId;
    if (!screen)
        return;
    screen->setTemplateName(outputModel->templateName);
    // The rows were changed in place above; handing them back before the rebuild makes the form
    // show the read values.
    screen->setFormModel(rows);
    screen->makeBuilderForm();
}

bool FormBuilderViewModel::makeTemplate()
{
    // An absent writeModel is checked as an empty list and fails as incomplete.
    const QList<FormBuilderModel> records = writeModel.value_or(QList<FormBuilderModel>());
    PeloraFormTemplate row;
    if (existingPrimaryId)
        row.primaryId = existingPrimaryId;
    // The template name is taken from the first record only.
    row.templateName = records.isEmpty() ? std::nullopt : records.first().templateName;
    row.title = valueOf(records, Constants::BuilderRows::rowTitle());
    row.inputType = valueOf(records, Constants::BuilderRows::inputType());
    row.isMandatory = valueOf(records, Constants::BuilderRows::isMandatory());

    // Example: a title of three spaces counts as missing and shows the incomplete alert.
    if (isBlank(row.title) || isBlank(row.inputType)) {
        if (view)
            view->showIncompleteAlert();
        return false;
    }
    if (isChoiceKind(row.inputType)) {
        // A choice row without options could never offer a choice.
        const FormBuilderModel *options = firstTitled(records, Constants::BuilderRows::options());
        if (!options || isBlank(options->checkedInValue)) {
            if (view)
                view->showIncompleteAlert();
            return false;
        }
        if (const std::optional<QString> option = optionWithComma(*options)) {
            if (view)
                view->showRowNotSavedAlert(
                    localizedString(QStringLiteral("Options cannot contain commas")),
                    localizedString(QStringLiteral("The option “%1” contains a comma, but commas separate the "
                                                   "options. Please write the options again without it."))
                        .arg(*option));
            return false;
        }
        // Options are stored as the parsed list, not as the raw text.
        row.options = PickerOptions::fromText(*options->checkedInValue);
        if (row.options.isEmpty()) { // commas and blanks only
            if (view)
                view->showIncompleteAlert();
            return false;
        }
    }

    // Checked after the input, so incomplete input is reported before a missing store.
    if (!interactor) {
        if (view)
            view->showRowNotSavedAlert(localizedString(QStringLiteral("Row not saved")),
                                       DatabaseError::noDatabase().reason());
        return false;
    }
    interactor->writeModel = row;
    interactor->executeWrite();
    // The write has already run on this thread, so lastError holds this write's outcome.
    const std::optional<DatabaseError> error = interactor->lastError();
    if (!error)
        return true;
    if (view) {
        switch (error->code()) {
        case DatabaseError::Code::duplicateTitle:
            // row.title is present here, because blank titles were refused above.
            view->showRowNotSavedAlert(
                localizedString(QStringLiteral("Row title already used")),
                localizedString(QStringLiteral("This template already has a row titled “%1”. Please choose "
                                               "another title."))
                    .arg(*row.title));
            break;
        case DatabaseError::Code::invalidName:
            view->showRowNotSavedAlert(localizedString(QStringLiteral("Invalid template name")), error->reason());
            break;
        case DatabaseError::Code::saveError:
        case DatabaseError::Code::writeFailed:
        case DatabaseError::Code::invalidRowKey:
            view->showRowNotSavedAlert(localizedString(QStringLiteral("Row not saved")), error->reason());
            break;
        }
    }
    return false;
}

bool FormBuilderViewModel::editsVideoRow() const
{
    // False before any read, so a new row never counts as a video row.
    return outputModel && outputModel->inputType == Constants::BuilderRows::addVideo();
}
