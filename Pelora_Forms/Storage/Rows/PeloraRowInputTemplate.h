#pragma once

#include "PeloraRowInputTypes.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The input of a form row. The control that edits it and the view model that
// reads it back hold the same object. Every property is optional and
// read-write; writes go through the setters so an implementation can react
// to them.
class PeloraRowInputTemplate {
public:
    virtual ~PeloraRowInputTemplate() = default;

    virtual std::optional<PeloraRowInputTypes> formType() const = 0;
    virtual void setFormType(std::optional<PeloraRowInputTypes> formType) = 0;

    // The entered value, always text (dates, numbers, choices, toggles).
    virtual std::optional<QString> checkedInValue() const = 0;
    virtual void setCheckedInValue(std::optional<QString> checkedInValue) = 0;

    // Changes the value where it lies (append a line, trim, ...); counts as a
    // write of the value.
    void modifyCheckedInValue(const std::function<void(std::optional<QString> &)> &change)
    {
        std::optional<QString> value = checkedInValue();
        change(value);
        setCheckedInValue(std::move(value));
    }

    virtual std::optional<QString> rowplaceHolderLabel() const = 0;
    virtual void setRowplaceHolderLabel(std::optional<QString> rowplaceHolderLabel) = 0;

    // "Yes" or "No" (see PeloraSwitchValues).
    virtual std::optional<QString> isMandatory() const = 0;
    virtual void setIsMandatory(std::optional<QString> isMandatory) = 0;

    // A video row keeps its movie here as base64 text.
    virtual std::optional<QString> videoData() const = 0;
    virtual void setVideoData(std::optional<QString> videoData) = 0;

    // A signature row keeps its drawing here.
    virtual std::optional<QImage> image() const = 0;
    virtual void setImage(std::optional<QImage> image) = 0;

    virtual std::optional<QList<QImage>> imageAttachments() const = 0;
    virtual void setImageAttachments(std::optional<QList<QImage>> imageAttachments) = 0;

    // The choices of a picker row.
    virtual std::optional<QStringList> pickerOptions() const = 0;
    virtual void setPickerOptions(std::optional<QStringList> pickerOptions) = 0;
};
