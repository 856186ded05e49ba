/*
 * Builds the sign-in form row: a rounded, shadowed frame, always rowHeight tall and as wide as the
 * widget, holding one GoogleSiginInButtonView that starts with the handler's current user. A click
 * goes to signInButtonTapped, which asks the shared GoogleSheetsHandler whether it is signed in.
 * If so, it signs out and clears the button's picture and title at once. If not, it presents a
 * full-screen sheet whose sign-in closure starts the handler's sign-in.
 */
#include "PeloraGoogleSignIn.h"

#include "AppWindow.h"
#include "ConsoleLog.h"
#include "CustomSheetViewController.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSiginInButtonView.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>

PeloraGoogleSignIn::PeloraGoogleSignIn(QWidget *parent)
    : QWidget(parent), m_stackView(new QFrame(this)), m_hStack(new QHBoxLayout(m_stackView))
{
    setObjectName(QStringLiteral("peloraGoogleSignIn"));
    setMinimumHeight(rowHeight);

    // The row look of the form's inputs: white, corner 5, a light grey
    // hairline border and a soft shadow.
    m_stackView->setObjectName(QStringLiteral("googleSignInStack"));
    m_stackView->setStyleSheet(QStringLiteral("QFrame#googleSignInStack { background: white; border: 1px solid "
                                              "rgba(211, 211, 211, 160); border-radius: 5px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_stackView);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(6);
    // An opacity of 0.4 gives an alpha of 102 out of 255.
    shadow->setColor(QColor(0, 0, 0, static_cast<int>(0.4 * 255)));
    m_stackView->setGraphicsEffect(shadow);
    m_hStack->setContentsMargins(10, 5, 10, 0);
    m_hStack->setSpacing(5);

    m_googleSignIn = new GoogleSiginInButtonView(QRect(), m_stackView);
    m_googleSignIn->setGoogleUser(GoogleSheetsHandler::shared().googleUser());
    m_hStack->addWidget(m_googleSignIn);
    connect(m_googleSignIn, &QAbstractButton::clicked, this, &PeloraGoogleSignIn::signInButtonTapped);
}

QSize PeloraGoogleSignIn::sizeHint() const
{
    return QSize(m_stackView->sizeHint().width(), rowHeight);
}

QSize PeloraGoogleSignIn::minimumSizeHint() const
{
    return QSize(0, rowHeight);
}

void PeloraGoogleSignIn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is placed by hand, with no layout on this widget, so it stays rowHeight high at
    // the top even when the row is given more height.
    m_stackView->setGeometry(0, 0, width(), rowHeight);
}

void PeloraGoogleSignIn::signInButtonTapped()
{
    GoogleSheetsHandler &handler = GoogleSheetsHandler::shared();
    if (handler.signedInState() == GoogleSignedInState::signedIn) {
        handler.signOut();
        m_googleSignIn->setGoogleUser(std::nullopt);
        m_googleSignIn->updateTitle();
        return;
    }
    AppWindow *window = AppWindow::keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    // With no key window or root screen, the click does nothing.
    if (!root)
        return;
    auto *sheet = new CustomSheetViewController;
    sheet->setModalPresentationStyle(PresentationStyle::FullScreen);
    // Only the sheet's sign-in tap starts the sign-in; its result, error or not, is only logged
    // here.
    sheet->setSignInTappedClosure([] {
        GoogleSheetsHandler::shared().signIn(
            [](std::optional<GoogleError>) { ConsoleLog::debug(QStringLiteral("Google sign-in finished")); });
    });
    root->present(sheet);
}
