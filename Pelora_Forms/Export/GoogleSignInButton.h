#pragma once

#include <QAbstractButton>

// The Google sign-in button in its wide style: white, a light grey border,
// the "G" mark and "Sign in with Google".
class GoogleSignInButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GoogleSignInButton(QWidget *parent = nullptr);

    static QString titleText() { return QStringLiteral("Sign in with Google"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
