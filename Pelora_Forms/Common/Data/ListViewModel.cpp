/*
 * Stores and returns the rows as given; setting none replaces the empty default list.
 */
#include "ListViewModel.h"

std::optional<QList<Tavrix::ListUIModelPtr>> ListViewModel::outputModel() const
{
    return m_outputModel;
}

void ListViewModel::setOutputModel(std::optional<QList<Tavrix::ListUIModelPtr>> outputModel)
{
    m_outputModel = std::move(outputModel);
}
