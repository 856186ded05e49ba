#pragma once

#include "FormBuilderModel.h"
#include "PeloraFormScrollView.h"
#include "PeloraRowInputTypes.h"
#include "PeloraRowTemplate.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PeloraFormModel;

// The small form behind every screen on which a person enters one value and
// confirms it (a template name, the template picker, a PDF folder name, a
// PDF password, a new name): a title, the rows it is given, a confirm button
// and free space. Pressing the button (or Return in one of its text fields)
// hands one FormBuilderModel per row that holds a value or a picture to
// submitAction. It checks nothing: an empty text is a value, a row never
// typed into has none. The title is "Enter template name" until the owner
// sets another text.
//
//   auto name = PeloraTemplateNameForm::textRow(QStringLiteral("Template name"));
//   auto *form = new PeloraTemplateNameForm({name}, this);
//   form->titleLabel()->setText(localizedString("Enter template name"));
//   form->setSubmitButtonTitle(localizedString("Create"));
//   form->submitAction = [](const std::optional<QList<FormBuilderModel>> &values) { ... };
//
// The row controls write into the very row objects given, so an owner may
// also read its row models directly.
class PeloraTemplateNameForm : public PeloraFormScrollView {
    Q_OBJECT
public:
    using SubmitAction = std::function<void(const std::optional<QList<FormBuilderModel>> &)>;

    explicit PeloraTemplateNameForm(Rows peloraRows, QWidget *parent = nullptr);

    // A row for the form: title as its header, kind FormBuilderTextField (the
    // builder text field) unless told otherwise (FormBuilderPwdTextField for
    // a password, Picker with options for a choice), the value shown at first.
    static std::shared_ptr<PeloraFormModel>
    textRow(const QString &title, PeloraRowInputTypes kind = PeloraRowInputTypes::FormBuilderTextField,
            const std::optional<QString> &value = std::nullopt);

    // Called with peloraBuilderModel after each press; set by the owner.
    SubmitAction submitAction;
    // Absent until a press collects a value; emptied at each press.
    const std::optional<QList<FormBuilderModel>> &peloraBuilderModel() const { return m_peloraBuilderModel; }
    // Lets go of what the last press collected (a password, once it is used).
    void forgetPeloraBuilderModel() { m_peloraBuilderModel.reset(); }

    // The control of the first row that has one (what a dialog focuses), or null.
    QWidget *firstInputControl() const;

    virtual void submitTapped();

protected:
    virtual void buildRows();
    void submitPressed() override { submitTapped(); }

private:
    std::optional<QList<FormBuilderModel>> m_peloraBuilderModel;
};
