#pragma once

#include <QImage>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The parts the image and video rows share: the trailing button in its
// 36 x 28 stack and the leading stack that shows what the row holds.
class CaptureStrip {
public:
    static constexpr int buttonWidth = 36;
    static constexpr int buttonHeight = 28;
    static constexpr int thumbnailBottomMargin = 5;

    // The button with the named image tinted in the app colour.
    static QPushButton *makeButton(const QString &imageName, QWidget *parent);
    static QWidget *makeButtonStack(QWidget *parent);
    // The leading stack; its layout is returned through `stack`.
    static QWidget *makeThumbnailStack(QWidget *parent, QHBoxLayout **stack);
    // The picture scaled to fit `height` (never wider than a strip can
    // show), kept whole.
    static QLabel *makeThumbnail(const QImage &image, int height);
    // Removes every arranged view of stack (deleting it unless it is
    // `keep`), then adds view, when given, as the only one.
    static void replaceArranged(QHBoxLayout *stack, QWidget *view, QWidget *keep = nullptr);
};
