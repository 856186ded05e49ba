/*
 * Reads the document under a size limit, then routes it: PDF data or a .pdf name goes to the app's
 * own preview, presented full screen in a navigation controller over the presenter, and anything
 * else is opened by the shared DefaultAppLauncher, with dismissed called straight after.
 */
#include "DesktopDocumentPresenter.h"

#include "DefaultAppLauncher.h"
#include "DocumentPreviewViewController.h"
#include "NavigationController.h"
#include "RegularFileReader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// Either test is enough: a name ending in .pdf counts without the marker, and %PDF- within the
// first 1024 bytes counts under any name.
bool DesktopDocumentPresenter::isPDF(const QByteArray &data, const QString &fileName)
{
    // The header may follow a little leading junk.
    return data.left(1024).contains("%PDF-") || fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

bool DesktopDocumentPresenter::presentDocument(ViewController *presenter, const QString &filePath,
                                               std::function<void()> dismissed)
{
    if (!presenter)
        return false;
    // A pipe or a device with a document's name is refused, never waited on.
    RegularFileReader::Failure failure{};
    std::optional<QByteArray> read = RegularFileReader::read(filePath, RegularFileReader::documentLimit, &failure);
    if (!read) {
        qWarning().noquote() << "Preview: the document" << filePath << "cannot be read:"
                             << RegularFileReader::reason(failure, RegularFileReader::documentLimit);
        return false;
    }
    const QString name = QFileInfo(filePath).fileName();
    QByteArray data = std::move(*read);
    if (!isPDF(data, name)) {
        // The launcher gets the path, not the bytes already read; the result only says whether
        // something started.
        const bool opened = DefaultAppLauncher::shared().openFile(filePath);
        if (dismissed)
            dismissed();
        return opened;
    }
    auto *preview = new DocumentPreviewViewController(std::move(data), name);
    preview->setDismissed(std::move(dismissed));
    auto *navigation = new NavigationController(preview);
    navigation->setObjectName(QStringLiteral("documentPreviewNavigation"));
    navigation->setModalPresentationStyle(PresentationStyle::FullScreen);
    presenter->present(navigation);
    return true;
}
