/*
 * A plain row field with no filter; it connects the change signals once the base has shown the
 * stored value.
 */
#include "PeloraSimpleTextField.h"

PeloraSimpleTextField::PeloraSimpleTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraRowTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("simpleTextField"));
    listenForChanges();
}
