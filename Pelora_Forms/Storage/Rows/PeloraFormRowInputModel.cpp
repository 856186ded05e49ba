#include "PeloraFormRowInputModel.h"

PeloraFormRowInputModel::PeloraFormRowInputModel(std::optional<PeloraRowInputTypes> formType,
                                                 std::optional<QStringList> pickerOptions,
                                                 std::optional<QList<QImage>> imageAttachments,
                                                 std::optional<QString> rowplaceHolderLabel,
                                                 std::optional<QString> isMandatory, std::optional<QString> videoData)
    : m_imageAttachments(std::move(imageAttachments)), m_pickerOptions(std::move(pickerOptions)),
      m_rowplaceHolderLabel(std::move(rowplaceHolderLabel)), m_isMandatory(std::move(isMandatory)),
      m_videoData(std::move(videoData)), m_formType(formType)
{
}

void PeloraFormRowInputModel::setCheckedInValue(std::optional<QString> checkedInValue)
{
    m_checkedInValue = std::move(checkedInValue);
    if (m_formType != PeloraRowInputTypes::Picker && m_formType != PeloraRowInputTypes::MultiPicker)
        return;
    if (!m_selectedValue)
        return;
    // Copies, so a callback that replaces or clears itself does not destroy
    // the function while it runs, and one that writes the value again or
    // releases this model does not change or free its argument.
    const SelectedValue callback = m_selectedValue;
    const std::optional<QString> value = m_checkedInValue;
    callback(value);
}
