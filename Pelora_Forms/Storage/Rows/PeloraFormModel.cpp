/*
 * Builds a standard row from an input kind and optional values by making one input model and one
 * header model that share the row's title.
 */
#include "PeloraFormModel.h"

#include "PeloraFormRowHeaderModel.h"
#include "PeloraFormRowInputModel.h"

PeloraFormModel::PeloraFormModel(PeloraRowInputTypes kind, std::optional<QString> title,
                                 std::optional<QStringList> options, std::optional<QList<QImage>> pictures,
                                 std::optional<QString> placeholder, std::optional<QString> isMandatory)
    : m_title(title.value_or(textValue(kind)))
{
    // This reads isMandatory before it is moved into the input model. An explicit std::nullopt
    // reaches the input as absent, while the header gets the text for "no".
    const QString headerFlag = isMandatory.value_or(textValue(PeloraSwitchValues::no));
    m_inputType = std::make_shared<PeloraFormRowInputModel>(kind, std::move(options), std::move(pictures),
                                                            std::move(placeholder), std::move(isMandatory));
    // The header receives m_title, which already falls back to the kind's text, so both parts show
    // the same title. The subtitle is always the fixed text.
    m_rowHeader = std::make_shared<PeloraFormRowHeaderModel>(PeloraRowHeaderType::OnlyTitle, m_title,
                                                             QStringLiteral("Test Subtitle"), headerFlag);
}
