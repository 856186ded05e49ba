#include "AppDelegate.h"
#include "AppFileCare.h"
#include "AppInstanceLock.h"
#include "AppPaths.h"
#include "DesktopWebView.h"
#include "GoogleOAuthSignInClient.h"
#include "PDFCreator.h"
#include "VerifiedFileReplace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QUrl>

int main(int argc, char **argv)
{
    // The web engine of the web-page screen needs this before the application.
    DesktopWebView::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PeloraForms"));
    QApplication::setApplicationVersion(QStringLiteral(PELORA_APP_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Design forms, fill them and turn them into PDFs."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Keep every file of the app under <dir>."),
                                  QStringLiteral("dir"));
    parser.addOption(rootOption);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A URL to open in the app (sign-in replies)."),
                                 QStringLiteral("[url]"));
    parser.process(app);
    if (parser.isSet(rootOption))
        AppPaths::setRoot(parser.value(rootOption));
    const QStringList urls = parser.positionalArguments();
    if (urls.size() > 1)
        parser.showHelp(1);

    // The app's files are its user's alone, the lock's first.
    AppFileCare::makeFilesPrivate();
    // One app per set of files: a later start hands over to the first.
    AppInstanceLock instance(AppPaths::applicationSupport());
    if (const AppInstanceLock::Outcome outcome = instance.acquire(); outcome != AppInstanceLock::Outcome::acquired) {
        const QString message = instance.alreadyOpenMessage();
        qWarning().noquote() << message;
        // Unanswered, the person is told in a window too; the offscreen
        // platform has no one to tell.
        if (outcome == AppInstanceLock::Outcome::refused && QGuiApplication::platformName() != "offscreen")
            QMessageBox::warning(nullptr, QStringLiteral("PeloraForms"), message);
        return outcome == AppInstanceLock::Outcome::handedOver ? 0 : 1;
    }
    // What a stopped run was writing goes; no write of this run is under way.
    AppFileCare::removeStaleTemporaries();
    // The PDF maker writes under Documents/PDF; it knows no other folder.
    PDFCreator::setDocumentsRoot(AppPaths::documents());
    // Every file the person keeps is written through a private temporary first.
    VerifiedFileReplace::setTemporaryRoot(AppPaths::temporaries());

    // The Google sign-in of this installation (its OAuth client is a
    // deployment setting); start-up restores the previous sign-in through it.
    GoogleSignInClient::setShared(GoogleOAuthSignInClient::forDesktop());
    // Web pages in the app; the engine starts with the first page shown.
    WebView::setMaker(&DesktopWebView::make);

    auto delegate = std::make_shared<AppDelegate>();
    if (!delegate->didFinishLaunching())
        return 1;
    instance.activationRequested = [&delegate] { delegate->bringToFront(); };
    if (!urls.isEmpty()) {
        const QUrl url(urls.first(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            qWarning("Not a URL: %s", qPrintable(urls.first()));
        else if (!delegate->openURL(url))
            qWarning("No part of the app handles the URL %s", qPrintable(url.toDisplayString()));
    }
    const int status = QApplication::exec();
    delegate.reset();
    GoogleSignInClient::setShared(nullptr); // its network objects go before the application
    return status;
}
