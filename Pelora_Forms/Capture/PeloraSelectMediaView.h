#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class ViewController;

// What the image and video rows' controls share: a 40-high strip with the
// leading stack that shows what the row holds and the trailing button that
// opens the row's picker.
class PeloraSelectMediaView : public QWidget {
    Q_OBJECT
public:
    // The trailing button: its image, name and tip.
    struct Button {
        QString imageName;
        QString objectName;
        QString toolTip;
    };

    QPushButton *photoButton();
    QWidget *imageStackView();
    QWidget *stackView();

    ViewController *parentViewController() const;

    void layoutButtonStack();
    void layoutThumbnailStack();
    // Run by the button.
    virtual void photoPressed(QWidget *sender) = 0;

    static constexpr int stripHeight = 40;

protected:
    PeloraSelectMediaView(const QString &objectName, Button button, QWidget *parent);

    // The leading stack's layout.
    QHBoxLayout *imageStack() const { return m_imageStack; }

private:
    Button m_button;
    QPushButton *m_photoButton = nullptr;
    QWidget *m_imageStackView = nullptr;
    QHBoxLayout *m_imageStack = nullptr;
    QWidget *m_stackView = nullptr;
};
