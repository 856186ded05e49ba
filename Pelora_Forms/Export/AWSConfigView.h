#pragma once

#include "Cancellable.h"
#include "ElidedPushButton.h"
#include "Files.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class AWSConfigViewModel;
class HostingViewController;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ViewController;

// "AWS S3 Configuration": the configuration files in place (each opens its
// text), "Import AWS amplifyconfiguration json" (a JSON file picker whose
// file becomes the configuration), what the configuration is for, and
// "Click to know more" (the storage's setup guide, in the browser). The list
// is read again each time the screen comes into view and when the picker
// closes. Shown by a hosting screen whose bar carries that title.
class AWSConfigView : public QWidget {
    Q_OBJECT
public:
    explicit AWSConfigView(QWidget *parent = nullptr);
    ~AWSConfigView() override;

    const std::shared_ptr<AWSConfigViewModel> &viewModel() const { return m_viewModel; }
    // Whether the picker is up.
    bool shows() const { return m_shows; }

    // Pushes a hosting screen with a new configuration screen on the stack
    // of `from`; none when it has no stack.
    static HostingViewController *push(ViewController *from);

    // The hosting screen's appearance: the list is read again.
    void appear();
    // "Import AWS … json": brings the picker up.
    void toggleShows();
    // A row: its text in the viewer, pushed.
    void openFile(const QString &name);
    // "Click to know more".
    void openSetupPage();

    QList<QPushButton *> fileRows() const { return m_rows; }
    QPushButton *importButton() const { return m_importButton; }
    QLabel *explanation() const { return m_explanation; }
    QPushButton *knowMoreLink() const { return m_knowMore; }

    static QString importTitle();
    static QString explanationText();

private:
    void showFiles(const QList<Files> &files);
    void pickerClosed(const std::optional<QString> &importError);
    void showAlert(const QString &title, const QString &message);

    std::shared_ptr<AWSConfigViewModel> m_viewModel;
    std::optional<Cancellable> m_cancellable;
    bool m_shows = false;
    QVBoxLayout *m_fileList;
    QList<QPushButton *> m_rows;
    ElidedPushButton *m_importButton;
    QLabel *m_explanation;
    QPushButton *m_knowMore;
};
