#pragma once

#include "PeloraRowInputTemplate.h"

#include <functional>

// The standard row input. Picker rows report each written value through
// selectedValue, so a form can react to a choice as it is made.
class PeloraFormRowInputModel : public PeloraRowInputTemplate {
public:
    using SelectedValue = std::function<void(const std::optional<QString> &)>;

    // Stores every argument as given; image, value and callback start absent.
    explicit PeloraFormRowInputModel(std::optional<PeloraRowInputTypes> formType = std::nullopt,
                                     std::optional<QStringList> pickerOptions = std::nullopt,
                                     std::optional<QList<QImage>> imageAttachments = std::nullopt,
                                     std::optional<QString> rowplaceHolderLabel = std::nullopt,
                                     std::optional<QString> isMandatory = std::nullopt,
                                     std::optional<QString> videoData = std::nullopt);

    // Called after every write of the value while the kind is Picker or
    // MultiPicker, also when the text is unchanged or absent; an empty
    // function is an absent callback.
    const SelectedValue &selectedValue() const { return m_selectedValue; }
    void setSelectedValue(SelectedValue selectedValue) { m_selectedValue = std::move(selectedValue); }

    std::optional<PeloraRowInputTypes> formType() const override { return m_formType; }
    void setFormType(std::optional<PeloraRowInputTypes> formType) override { m_formType = formType; }

    std::optional<QString> checkedInValue() const override { return m_checkedInValue; }
    void setCheckedInValue(std::optional<QString> checkedInValue) override;

    std::optional<QString> rowplaceHolderLabel() const override { return m_rowplaceHolderLabel; }
    void setRowplaceHolderLabel(std::optional<QString> rowplaceHolderLabel) override
    {
        m_rowplaceHolderLabel = std::move(rowplaceHolderLabel);
    }

    std::optional<QString> isMandatory() const override { return m_isMandatory; }
    void setIsMandatory(std::optional<QString> isMandatory) override { m_isMandatory = std::move(isMandatory); }

    std::optional<QString> videoData() const override { return m_videoData; }
    void setVideoData(std::optional<QString> videoData) override { m_videoData = std::move(videoData); }

    std::optional<QImage> image() const override { return m_image; }
    void setImage(std::optional<QImage> image) override { m_image = std::move(image); }

    std::optional<QList<QImage>> imageAttachments() const override { return m_imageAttachments; }
    void setImageAttachments(std::optional<QList<QImage>> imageAttachments) override
    {
        m_imageAttachments = std::move(imageAttachments);
    }

    std::optional<QStringList> pickerOptions() const override { return m_pickerOptions; }
    void setPickerOptions(std::optional<QStringList> pickerOptions) override
    {
        m_pickerOptions = std::move(pickerOptions);
    }

private:
    std::optional<QList<QImage>> m_imageAttachments;
    SelectedValue m_selectedValue;
    std::optional<QStringList> m_pickerOptions;
    std::optional<QImage> m_image;
    std::optional<QString> m_rowplaceHolderLabel;
    std::optional<QString> m_isMandatory;
    std::optional<QString> m_videoData;
    std::optional<QString> m_checkedInValue;
    std::optional<PeloraRowInputTypes> m_formType;
};
