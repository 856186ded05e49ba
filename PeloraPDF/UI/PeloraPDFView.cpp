/*
 * Turns the vertical scroll bar on for good at construction.
 */
#include "PeloraPDFView.h"

PeloraPDFView::PeloraPDFView(QWidget *parent) : QPdfView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
