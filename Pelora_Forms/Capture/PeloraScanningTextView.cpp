/*
 * Shared base of the scanning text rows. It names the row, puts the scan button on the toolbar,
 * and applies a confirmed scan to both the box and the stored value.
 */
#include "PeloraScanningTextView.h"

#include <QPointer>

PeloraScanningTextView::PeloraScanningTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                               const QString &objectName, const QString &scanTitle, QWidget *parent)
    : PeloraTextView(std::move(inputTemplate), parent)
{
    setObjectName(objectName);
    // The toolbar action may outlive the view, so it holds a guarded pointer and does nothing once
    // the view is gone.
    QPointer<PeloraScanningTextView> self = this;
    setToolbarAction({scanTitle, [self] {
                          if (self)
                              self->scanActionTapped();
                      }});
}

void PeloraScanningTextView::takeScannedText(const std::optional<QString> &text)
{
    // std::nullopt becomes empty text, so an empty confirmation clears the row. The box is updated
    // before the value is written.
    const QString value = text.value_or(QString());
    showText(value);
    write(value);
}
