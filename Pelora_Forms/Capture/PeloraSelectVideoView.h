#pragma once

#include "PeloraInputUI.h"
#include "PeloraSelectMediaView.h"
#include "VideoPickerDelegate.h"

#include <QWidget>

class PeloraVideoPicker;
class QLabel;

// The video row's control: a 40-high strip with "Video attached" at the
// leading end once the row holds a video, and the "video" button at the
// trailing end. A pick stores the movie as Base64 text in the row's
// videoData and makes its value "Video attached"; "Clear video" removes it.
class PeloraSelectVideoView : public PeloraSelectMediaView, public PeloraInputUI, public VideoPickerDelegate {
    Q_OBJECT
public:
    explicit PeloraSelectVideoView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    // Made at the first press of the button, then kept.
    PeloraVideoPicker *imagePicker() const { return m_imagePicker; }
    // Made once with two blanks; shown while the row holds a video.
    QLabel *valueLabel();
    // True while the label is in the leading stack.
    bool showsVideoLabel() const;

    void photoPressed(QWidget *sender) override;

    void didSelectVideo(const std::optional<QString> &base64, const std::optional<QString> &label) override;
    void clearVideo();

private:
    void showLabel();

    PeloraVideoPicker *m_imagePicker = nullptr;
    QLabel *m_valueLabel = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
