/*
 * Supplies the fixed, untranslated title that marks the row holding a form's name.
 */
#include "FormBuilderConstants.h"

QString FormBuilderConstants::formName()
{
    return QStringLiteral("Form name");
}
