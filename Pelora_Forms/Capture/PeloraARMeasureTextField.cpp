/*
 * Adds only a name and a listenForChanges call to the AR text field, made once the base is built.
 */
#include "PeloraARMeasureTextField.h"

PeloraARMeasureTextField::PeloraARMeasureTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                                   QWidget *parent)
    : PeloraARTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("peloraARMeasureTextField"));
    listenForChanges();
}
