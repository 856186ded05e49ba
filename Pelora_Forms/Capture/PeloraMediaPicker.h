#pragma once

#include "AlertAction.h"
#include "MediaPicker.h"
#include "ViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the image and video pickers share: the sheet of sources (each only
// when it exists), the camera permission check and its alert, and the
// desktop picker opened for one media type. The presenter is held weakly: a
// gone presenter shows nothing. What a pick means is the subclass's.
class PeloraMediaPicker : public QObject {
    Q_OBJECT
public:
    // The sheet's wording: the camera, library and clear entries.
    struct SheetTitles {
        QString objectName;
        QString take;
        QString library;
        QString clear;
    };

    ViewController *presentationController() const { return m_presentationController; }

    // Run by the sheet's clear entry.
    std::function<void()> clearImage;

    // A picked picture comes back no longer than this on either side, read
    // at that size from a large file. The picture row keeps a 12 MP photo
    // whole and reads larger ones smaller; other uses set their own.
    static constexpr int pictureRowLongestSide = 4096;
    int longestPictureSide = pictureRowLongestSide;

    // The sheet action for a source, none when this desktop lacks it.
    std::optional<AlertAction> action(MediaPicker::SourceType source, const QString &title);
    void presentPermissionAlert();
    // The permission alert, on a later turn of the main loop (the camera's
    // answer may come from another thread).
    void showPermissionAlert();
    // Shows the sheet; `from` is the pressed button.
    void present(QWidget *from);

    // The picker's answers.
    virtual void didFinishPickingMediaWithInfo(const MediaPicker::Info &info) = 0;
    virtual void didCancel() = 0;

protected:
    PeloraMediaPicker(ViewController *presentationController, MediaPicker::MediaType mediaType, SheetTitles titles,
                      QObject *parent);

    // A plain alert with "OK"; nothing when the presenter is gone.
    void presentAlert(const QString &title, const QString &message);

private:
    void openPicker(MediaPicker::SourceType source);

    QPointer<ViewController> m_presentationController;
    MediaPicker::MediaType m_mediaType;
    SheetTitles m_titles;
};
