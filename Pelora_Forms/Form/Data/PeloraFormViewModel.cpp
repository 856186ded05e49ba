/*
 * Drives the form screen. It turns stored template rows or a reopened saved form into row models
 * published on passSubject, and turns the screen's row templates back into a form entity to save.
 * Two interactors serve it: one for template rows, saving and deleting, and one for reading a
 * saved form; read() picks the second when formId is set. Pictures are tracked by cache key across
 * loads and saves, so unchanged pictures keep their stored JPEG bytes instead of being encoded
 * again.
 */
#include "PeloraFormViewModel.h"

#include "FormBuilderLocalStore.h"
#include "FormTimestamp.h"
#include "FormsUtility.h"
#include "PeloraFormModel.h"
#include "PeloraSwitchValues.h"
#include "RecordKeys.h"

#include <QBuffer>
#include <QImage>

PeloraFormViewModel::PeloraFormViewModel(QObject *view, std::function<QDateTime()> clock, QLocale locale)
    : view(view), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }),
      m_locale(std::move(locale))
{
    setUp();
}

PeloraFormViewModel::~PeloraFormViewModel()
{
    // Both subscriptions' callbacks capture this, so they are cancelled here.
    if (cancellable)
        cancellable->cancel();
    if (entityCancellable)
        entityCancellable->cancel();
}

void PeloraFormViewModel::setUp()
{
    makeSubject();
    setUpInteractors();
}

void PeloraFormViewModel::makeSubject()
{
    passSubject = std::make_shared<RowsSubject>();
}

void PeloraFormViewModel::setUpInteractors()
{
    interactor = std::make_shared<PeloraFormInteractor>();
    entityinteractor = std::make_shared<PeloraFormEntityInteractor>();
    // The interactors are set up before they are observed, because observing needs the passSubject
    // that each setUp creates.
    interactor->setUp();
    entityinteractor->setUp();
    observeInteractor();
    observeEntityInteractor();
}

void PeloraFormViewModel::observeInteractor()
{
    // With nothing to observe, any older subscription is dropped.
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    // The handle lives in this view model and ends with it.
    cancellable = interactor->passSubject->sink([this](const std::optional<QList<CodableRecord>> &records) {
        if (!records)
            return;
        if (const std::optional<QList<PeloraFormTemplate>> rows = CodableRecord::recoverAll<PeloraFormTemplate>(*records))
            loadTemplateRows(*rows);
    });
}

void PeloraFormViewModel::observeEntityInteractor()
{
    if (!entityinteractor || !entityinteractor->passSubject) {
        entityCancellable.reset();
        return;
    }
    entityCancellable = entityinteractor->passSubject->sink([this](const std::optional<CodableRecord> &record) {
        const PeloraFormEntity *form = record ? record->as<PeloraFormEntity>() : nullptr;
        if (!form)
            return;
        // The name falls back to the id, so a form saved without a name still has one for the next
        // save.
        formName = form->formName ? form->formName : form->formId;
        loadSavedForm(*form);
    });
}

PeloraFormViewInterface *PeloraFormViewModel::screen() const
{
    // Null when the view is gone or is not a PeloraFormViewInterface.
    return dynamic_cast<PeloraFormViewInterface *>(view.data());
}

void PeloraFormViewModel::loadTemplateRows(const QList<PeloraFormTemplate> &rows)
{
    const PeloraFormViewInterface *shown = screen();
    const std::optional<QString> templateName = shown ? shown->formTemplate() : std::nullopt;
    Rows models;
    for (const PeloraFormTemplate &row : rows) {
        if (!row.title || !row.inputType)
            continue;
        const std::optional<PeloraRowInputTypes> kind = FormsUtility::inputType(*row.inputType);
        // Only rows of the screen's template are kept; with no template shown, only rows without
        // one are kept. Rows with an unknown input type are skipped.
        if (!kind || row.templateName != templateName)
            continue;
        models.append(std::make_shared<PeloraFormModel>(*kind, row.title, QStringList(row.options), std::nullopt,
                                                        std::nullopt, row.isMandatory));
    }
    passSubject->send(models);
}

void PeloraFormViewModel::loadSavedForm(const PeloraFormEntity &form)
{
    // Earlier pictures are forgotten, so only this form's pictures can keep their bytes.
    m_storedPictures.clear();
    Rows models;
    for (const PeloraFormRowEntity &row : form.rowEntities) {
        if (!row.rowTemplate || !row.rowTemplate->title || !row.rowTemplate->inputType)
            continue;
        const PeloraFormTemplate &copy = *row.rowTemplate;
        const std::optional<PeloraRowInputTypes> kind = FormsUtility::inputType(*copy.inputType);
        if (!kind)
            continue;
        QList<QImage> pictures;
        for (const QByteArray &bytes : copy.imageAttachments) {
            // Bytes that do not decode are left out of the row, and so are not part of the next
            // save.
            const QImage picture = QImage::fromData(bytes);
            if (picture.isNull())
                continue;
            // Saved again unchanged, it keeps these very bytes.
            m_storedPictures.insert(picture.cacheKey(), bytes);
            pictures.append(picture);
        }
        auto model = std::make_shared<PeloraFormModel>(*kind, copy.title, QStringList(copy.options), pictures,
                                                       std::nullopt, templateMandatoryFlag(copy));
        // The answer, from the row record, and the video, from the copy, are set on the built
        // model.
        model->inputType()->setCheckedInValue(row.checkedInValue);
        model->inputType()->setVideoData(copy.videoData);
        models.append(model);
    }
    if (PeloraFormViewInterface *shown = screen()) {
        // The first row's template becomes the screen's template; a form without rows leaves the
        // screen's template unchanged.
        if (!form.rowEntities.isEmpty() && form.rowEntities.first().rowTemplate &&
            form.rowEntities.first().rowTemplate->templateName)
            shown->setFormTemplate(form.rowEntities.first().rowTemplate->templateName);
    }
    passSubject->send(models);
}

std::optional<QString> PeloraFormViewModel::templateMandatoryFlag(const PeloraFormTemplate &copy)
{
    // The copies a form keeps do not hold the flag: the template row of the
    // same title says, as it says now. Without one the row is not mandatory.
    const QString no = textValue(PeloraSwitchValues::no);
    if (!copy.title || !copy.templateName)
        return no;
    // Title "a_b" in template "c" and title "a" in template "b_c" give the same key, so the check
    // below keeps only the row whose own title and template match.
    const std::optional<PeloraFormTemplate> row =
        FormBuilderLocalStore().fetch(RecordKeys::templateRowKey(*copy.title, *copy.templateName));
    // The key glues its parts with "_": only the row of this very pair.
    if (!row || row->title != copy.title || row->templateName != copy.templateName || !row->isMandatory)
        return no;
    // Any stored flag text is returned as it is.
    return row->isMandatory;
}

void PeloraFormViewModel::read()
{
    // A set formId means a saved form is reopened; otherwise the template rows are listed.
    if (formId) {
        if (!entityinteractor)
            return;
        entityinteractor->formId = formId;
        entityinteractor->executeRead();
    } else if (interactor) {
        interactor->executeRead();
    }
}

QString PeloraFormViewModel::timestamp() const
{
    return FormTimestamp::format(m_clock(), m_locale);
}

std::optional<DatabaseError> PeloraFormViewModel::saveForm()
{
    // Cleared first, so a save that stops early reports no error.
    m_lastSaveError.reset();
    // A missing or empty form is not written, and that is not an error.
    if (!writeModel || writeModel->isEmpty() || !interactor)
        return std::nullopt;
    const PeloraFormViewInterface *shown = screen();
    PeloraFormEntity form;
    // A new form gets its id (and its name, when it has none) inside the write.
    form.formId = formId;
    form.formName = formName ? formName : formId;
    form.template_ = shown ? shown->formTemplate() : std::nullopt;
    // Starts empty: this save collects every picture it writes, keyed by cache key.
    m_savingPictures.clear();
    for (const std::shared_ptr<PeloraRowTemplate> &row : *writeModel) {
        if (row)
            saveRow(*row, form);
    }
    interactor->writeModel = form;
    interactor->newFormTimestamp = timestamp();
    interactor->executeWrite();
    m_lastSaveError = interactor->lastError();
    // On failure, formId, formName and the kept pictures stay as they were, so they still describe
    // the last stored form.
    if (m_lastSaveError)
        return m_lastSaveError;
    // Read back from the write, a new form now has its id and name, so the next save carries them.
    formId = interactor->writeModel->formId;
    formName = interactor->writeModel->formName;
    // The pictures as they are stored now are what the next save keeps.
    m_storedPictures = std::move(m_savingPictures);
    m_savingPictures.clear();
    return std::nullopt;
}

void PeloraFormViewModel::saveRow(const PeloraRowTemplate &row, PeloraFormEntity &form)
{
    const std::shared_ptr<PeloraRowHeaderTemplate> header = row.rowHeader();
    // The title is part of the key: a row without one cannot be stored.
    if (!header || !header->title())
        return;
    const std::shared_ptr<PeloraRowInputTemplate> input = row.inputType();
    PeloraFormTemplate copy;
    // A new form has no id yet, so its rows get their keys inside the write.
    if (form.formId)
        copy.primaryId = RecordKeys::rowKey(*form.formId, *header->title());
    copy.title = header->title();
    copy.templateName = form.template_;
    if (input) {
        copy.inputType = FormsUtility::kindTitle(input->formType());
        // Pictures that cannot be encoded are left out of the copy.
        for (const QImage &picture : input->imageAttachments().value_or(QList<QImage>())) {
            if (const std::optional<QByteArray> bytes = pictureData(picture))
                copy.imageAttachments.append(*bytes);
        }
        copy.videoData = input->videoData();
        copy.options = input->pickerOptions().value_or(QStringList());
    }
    PeloraFormRowEntity record;
    // The answer goes on the row record, not on the template copy.
    record.checkedInValue = input ? input->checkedInValue() : std::nullopt;
    record.primaryId = copy.primaryId;
    record.rowTemplate = std::move(copy);
    form.rowEntities.append(std::move(record));
}

std::optional<QByteArray> PeloraFormViewModel::pictureData(const QImage &picture)
{
    const qint64 key = picture.cacheKey();
    // A picture loaded from the store keeps its stored bytes, and is carried into this save's set
    // so the next save keeps them too.
    if (const auto kept = m_storedPictures.constFind(key); kept != m_storedPictures.constEnd()) {
        m_savingPictures.insert(key, *kept);
        return *kept;
    }
    // The same picture twice in one form is encoded once.
    if (const auto saving = m_savingPictures.constFind(key); saving != m_savingPictures.constEnd())
        return *saving;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoded as JPEG at quality 50; a null picture or a failed encoding gives none.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPG", 50) || bytes.isEmpty())
        return std::nullopt;
    m_savingPictures.insert(key, bytes);
    return bytes;
}

void PeloraFormViewModel::remove()
{
    if (!interactor)
        return;
    interactor->deleteModelId = deleteModelId;
    interactor->executeDelete();
}
