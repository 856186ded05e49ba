#pragma once

#include "DocumentPresenter.h"

// The desktop's document preview: a PDF opens in the app's own preview
// screen (DocumentPreviewViewController, inside a navigation bar, presented
// full screen); any other document (a workbook) goes to the desktop's
// default application through DefaultAppLauncher, and "dismissed" runs at
// once.
class DesktopDocumentPresenter : public DocumentPresenter {
public:
    bool presentDocument(ViewController *presenter, const QString &filePath,
                         std::function<void()> dismissed = {}) override;

    // Whether the data or the name says PDF.
    static bool isPDF(const QByteArray &data, const QString &fileName);
};
