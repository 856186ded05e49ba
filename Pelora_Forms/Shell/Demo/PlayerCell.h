#pragma once

#include "VideoPlayerView.h"
#include "VistrelDynamicDataCell.h"
#include "VistrelListUIModel.h"

#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

// A row of the help-video tab: the video in a rounded box of the app colour,
// its title and its description below. It plays when configured and when
// the list tells it to. A video that has no address or that turns out not to
// play leaves its texts, and a line in the box that it is unavailable.
class PlayerCell : public QWidget, public Vistrel::DynamicDataCell<Vistrel::ListUIModel> {
    Q_OBJECT
public:
    explicit PlayerCell(QWidget *parent = nullptr);
    ~PlayerCell() override;

    QPointer<QWidget> bgView;
    // The width of bgView: a share of the screen's width (widthShare).
    int widthMultiplier = 0;
    QPointer<QLabel> lblDescription;
    QPointer<QLabel> lblTitle;
    // In the box, in the video's place, when there is none to play.
    QPointer<QLabel> lblUnavailable;
    QPointer<Vistrel::VideoPlayerView> playerView;
    // Never set: playerView owns the player.
    QPointer<QMediaPlayer> avPlayer;
    // The current video.
    std::optional<QUrl> url;

    // Shows the row's texts and plays its video. A row without a usable
    // address shows no video, also in a cell that showed one before.
    void configure(std::shared_ptr<const Vistrel::ListUIModel> item) override;
    void seekToStart() override;
    void setVideoURL(const QUrl &address);
    void play() override;
    void pause() override;

    // bgView's share of the screen's width: 0.4 on a tablet-wide screen (at
    // least tabletWidth), 0.6 on a phone-wide one.
    static double widthShare(int screenWidth);
    static constexpr int tabletWidth = 768;
    static QString unavailableText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWidthConstraint();
    void showUnavailable(bool unavailable);
};
