#pragma once

#include "PeloraInputUI.h"

#include <QWidget>

class GoogleSiginInButtonView;
class QFrame;
class QHBoxLayout;

// The input of a "Sign In Google" form row (also the first row of the
// settings tab): one button that signs out when signed in, and otherwise
// opens the sign-in sheet. It writes nothing into the row's model.
class PeloraGoogleSignIn : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraGoogleSignIn(QWidget *parent = nullptr);

    // The rounded, bordered row container, 44 high, pinned to the top.
    QFrame *stackView() const { return m_stackView; }
    QHBoxLayout *hStack() const { return m_hStack; }
    GoogleSiginInButtonView *googleSignIn() const { return m_googleSignIn; }

    void signInButtonTapped();

    static constexpr int rowHeight = 44;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QFrame *m_stackView;
    QHBoxLayout *m_hStack;
    GoogleSiginInButtonView *m_googleSignIn;
};
