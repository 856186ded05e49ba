#pragma once

#include "CoordinatorClient.h"

#include <QUrl>

#include <memory>

// What the PDF generation screen tells the forms tab.
class SignViewViewCoordinatorDelegate {
public:
    virtual ~SignViewViewCoordinatorDelegate() = default;

    // The screen is leaving the navigation stack.
    virtual void close(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
    // Show a PDF file. The generation screen shows its files itself and
    // never asks for this.
    virtual void showPDFFile(const std::shared_ptr<CoordinatorClient> &coordinator, const QUrl &url) = 0;
};
