/*
 * Stores each of the four values exactly as given; the header type is held as a present optional.
 */
#include "PeloraFormRowHeaderModel.h"

PeloraFormRowHeaderModel::PeloraFormRowHeaderModel(PeloraRowHeaderType headerType, std::optional<QString> title,
                                                   std::optional<QString> subTitle, std::optional<QString> isMandatory)
    : m_isMandatory(std::move(isMandatory)), m_headerType(headerType), m_title(std::move(title)),
      m_subTitle(std::move(subTitle))
{
}
