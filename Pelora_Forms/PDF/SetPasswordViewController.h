#pragma once

#include "CoordinateableView.h"
#include "NameDialogViewController.h"
#include "SetPasswordViewCoordinatorDelegate.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

// "Add New Password": the dialog in which a person chooses the password
// that locks a PDF of the PDF list. Built like the rename dialog, with the
// password asked twice ("New Password", "Confirm Password"): a single
// mistyped password would lock the person out of their own document for
// good. 0.35 s after "Save" an empty password or two different ones are
// refused with an alert; otherwise the password goes to setPasswordCallback
// with indexPath and the dialog closes 0.25 s later. It stores, logs and
// checks nothing else. The password handed on is valid during the call; once
// it returns, and when the dialog closes, the memory that held the typed text
// is overwritten.
class SetPasswordViewController : public NameDialogViewController,
                                  public CoordinateableView<SetPasswordViewCoordinatorDelegate> {
    Q_OBJECT
public:
    using SetPasswordCallback = std::function<void(const QString &password, const Tavrix::IndexPath &indexPath)>;

    explicit SetPasswordViewController(QWidget *parent = nullptr);

    SetPasswordCallback setPasswordCallback;

    // "Password encrypted PDF does not support video attachment", at the bottom.
    QLabel *disclosureLabel();

    // The two password rows.
    static Rows passwordRows();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void showEmptyPasswordAlert();
    void showMismatchAlert();

protected:
    void layoutDisclosureLabel();
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool reportValue() override;
    void closed() override;

private:
    // Overwrites what the dialog and its rows hold of the typed text.
    void forgetPasswords();

    QPointer<QLabel> m_disclosureLabel;
};
