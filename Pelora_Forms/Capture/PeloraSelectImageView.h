#pragma once

#include "ImagePickerDelegate.h"
#include "PeloraInputUI.h"
#include "PeloraSelectMediaView.h"

#include <QWidget>

class PeloraImagePicker;
class QLabel;

// The image row's control: a 40-high strip with the thumbnail of the row's
// picture at the leading end and the "photo" button at the trailing end. A
// pick makes the picture the row's only attachment and its value "Image
// added"; "Clear Image" empties both. Either one tells imageSelected.
class PeloraSelectImageView : public PeloraSelectMediaView, public PeloraInputUI, public ImagePickerDelegate {
    Q_OBJECT
public:
    explicit PeloraSelectImageView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }
    void setImageSelected(std::function<void()> callBack) override { imageSelected = std::move(callBack); }

    // Told after every pick and clear.
    std::function<void()> imageSelected;

    // Made at the first press of the button, then kept.
    PeloraImagePicker *imagePicker() const { return m_imagePicker; }
    // The longest side of a picked picture (the picture row's by default);
    // a row that keeps less, like the PDF logo, reads less.
    void setLongestPictureSide(int side);
    int longestPictureSide() const { return m_longestPictureSide; }
    // The thumbnail shown, or null.
    QLabel *thumbnail() const;

    void photoPressed(QWidget *sender) override;

    void didSelectImage(const std::optional<QImage> &image, const std::optional<QString> &label) override;
    void clearImages();

private:
    void showThumbnail(const QImage &image);

    PeloraImagePicker *m_imagePicker = nullptr;
    int m_longestPictureSide;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
