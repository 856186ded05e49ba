#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "PeloraFormEntity.h"
#include "PeloraFormEntityInteractor.h"
#include "PeloraFormInteractor.h"
#include "PeloraFormViewInterface.h"
#include "PeloraRowTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// The form screen's view model: turns stored template rows or a saved form
// into row models (PeloraFormModel) and the filled rows back into one stored
// form, through PeloraFormInteractor (template rows, save, delete) and
// PeloraFormEntityInteractor (a saved form). Everything runs on the caller's
// thread and has finished when the call returns.
//
//   viewModel = std::make_unique<PeloraFormViewModel>(screen); // subscribed
//   viewModel->passSubject->sink(...);   // every list replaces the rows shown
//   viewModel->formId = savedId;         // or leave it empty for a new form
//   viewModel->read();
//   ...
//   viewModel->writeModel = rowsOnScreen;
//   if (const auto error = viewModel->saveForm()) show error->reason();
class PeloraFormViewModel {
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;
    using RowsSubject = CurrentValueSubject<std::optional<Rows>>;

    // `view` is the screen, held weakly; it should implement
    // PeloraFormViewInterface (its template). The clock and the locale make
    // timestamp(): the device's own unless given (tests fix them).
    explicit PeloraFormViewModel(QObject *view = nullptr, std::function<QDateTime()> clock = {},
                                 QLocale locale = QLocale::system());
    ~PeloraFormViewModel();
    PeloraFormViewModel(const PeloraFormViewModel &) = delete;
    PeloraFormViewModel &operator=(const PeloraFormViewModel &) = delete;

    // The saved form on screen; none for a new form until its first save.
    std::optional<QString> formId;
    // Set when a saved form is loaded and by every save.
    std::optional<QString> formName;
    std::optional<Cancellable> cancellable;
    std::optional<Cancellable> entityCancellable;
    // The rows for the screen, each a PeloraFormModel; starts with no list.
    std::shared_ptr<RowsSubject> passSubject;
    std::optional<QString> deleteModelId;
    std::shared_ptr<PeloraFormInteractor> interactor;
    std::shared_ptr<PeloraFormEntityInteractor> entityinteractor;
    QPointer<QObject> view;
    std::optional<Rows> readModel; // not used
    // The rows to save, set by the screen right before saveForm().
    std::optional<Rows> writeModel;

    // makeSubject(), then setUpInteractors(); the constructor runs it.
    void setUp();
    void makeSubject();
    // Both interactors made and set up, then both observed.
    void setUpInteractors();
    void observeInteractor();
    void observeEntityInteractor();

    // The saved form's rows, from their private template copies: title,
    // kind, options, pictures (those that decode), value and video; each
    // mandatory as its template's row of the same title is now. Rows without
    // copy, title or known kind are left out. The screen's template becomes
    // the first copy's template name.
    void loadSavedForm(const PeloraFormEntity &form);
    // The rows of the screen's template, in order, with their mandatory flags;
    // rows without title or known kind are left out.
    void loadTemplateRows(const QList<PeloraFormTemplate> &rows);
    // The saved form formId names, or (without formId) the screen template's rows.
    void read();
    // Now as "ddMMMyyyy_HHmmss" with the clock and locale, e.g. 05Mar2024_142233.
    QString timestamp() const;

    // Stores writeModel as one form, all rows in one transaction: under formId
    // when the form has one (its stored rows replaced), otherwise as a new
    // form whose id (template or "PeloraForm", "_", timestamp(), "_2"… when
    // taken) is picked inside the write and kept in formId for the next save.
    // Rows without a title are skipped. Pictures are stored as JPEG at quality
    // 0.5, except a picture loaded or saved before and not changed since,
    // which keeps its stored bytes. Returns why the save failed, or none; a
    // failed save leaves the stored form, formId and formName as they were.
    // No rows: nothing is stored and none is returned.
    std::optional<DatabaseError> saveForm();
    // `delete`: the form deleteModelId with its rows and their copies.
    void remove();

    // The failure of the last saveForm(), or none.
    const std::optional<DatabaseError> &lastSaveError() const { return m_lastSaveError; }

private:
    PeloraFormViewInterface *screen() const;
    // The row as a stored row with its private template copy, appended to the form.
    void saveRow(const PeloraRowTemplate &row, PeloraFormEntity &form);
    // The stored bytes of a picture: kept ones when it is unchanged, else new JPEG data.
    std::optional<QByteArray> pictureData(const QImage &picture);
    // A saved row's mandatory flag: its template row's, else "No".
    static std::optional<QString> templateMandatoryFlag(const PeloraFormTemplate &copy);

    std::function<QDateTime()> m_clock;
    QLocale m_locale;
    std::optional<DatabaseError> m_lastSaveError;
    // Pictures of this form as stored, by the image's cache key, which any
    // change to the image replaces.
    QHash<qint64, QByteArray> m_storedPictures;
    QHash<qint64, QByteArray> m_savingPictures;
};
