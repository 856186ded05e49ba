#pragma once

#include "DocumentCameraScan.h"
#include "ViewController.h"

#include <QPointer>

class DocumentCameraViewControllerDelegate;
class DocumentPagePicker;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The document camera: gathers the pages of a document, each a photo from
// the camera (offered while one is connected) or a picture file, shows them
// in order, and hands them to its delegate on "Save" (or Return, once there
// is a page) or gives up on "Cancel" (or Esc). The delegate is held weakly;
// without one the screen closes itself.
class DocumentCameraViewController : public ViewController {
    Q_OBJECT
public:
    explicit DocumentCameraViewController(QWidget *parent = nullptr);

    void setDelegate(DocumentCameraViewControllerDelegate *delegate);
    DocumentCameraViewControllerDelegate *delegate() const;

    const DocumentCameraScan &scan() const { return m_scan; }
    void addPage(const QImage &page);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *takePhotoButton() const { return m_takePhoto; }
    QPushButton *addPictureButton() const { return m_addPicture; }
    QListWidget *pageList() const { return m_pageList; }

    void viewDidLoad() override;
    QWidget *initialFocusWidget() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void save();
    void cancel();

    DocumentCameraViewControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    DocumentCameraScan m_scan;
    DocumentPagePicker *m_picker = nullptr;
    bool m_ended = false; // saved or cancelled

    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QStackedWidget *m_stage = nullptr;
    QLabel *m_hint = nullptr;
    QListWidget *m_pageList = nullptr;
    QPushButton *m_takePhoto = nullptr;
    QPushButton *m_addPicture = nullptr;
};
