#pragma once

#include "VideoPlayer.h"
#include "VideoPreloadManager.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

// What became of one player handed out by FakeVideoPreloadManager; it
// outlives the player, so a test can see that it was destroyed.
struct FakeVideoPlayerState {
    QUrl source;
    bool alive = true;
    bool playing = false;
    int plays = 0;
    int pauses = 0;
    QList<qint64> seeks;
    QVideoSink *sink = nullptr;
    // A video that will not load or play.
    bool failed = false;
    std::function<void()> onFailure;

    // The video turns out not to load or play.
    void fail()
    {
        failed = true;
        if (onFailure)
            onFailure();
    }
};

class FakeVideoPlayer : public Vistrel::VideoPlayer {
public:
    explicit FakeVideoPlayer(std::shared_ptr<FakeVideoPlayerState> state) : m_state(std::move(state)) {}
    ~FakeVideoPlayer() override
    {
        m_state->alive = false;
        m_state->playing = false;
        m_state->onFailure = nullptr;
    }

    QUrl source() const override { return m_state->source; }
    void setVideoSink(QVideoSink *sink) override { m_state->sink = sink; }
    void play() override
    {
        m_state->playing = true;
        ++m_state->plays;
    }
    void pause() override
    {
        m_state->playing = false;
        ++m_state->pauses;
    }
    void seek(qint64 position) override { m_state->seeks.append(position); }
    bool isPlaying() const override { return m_state->playing; }
    void setFailureHandler(std::function<void()> handler) override
    {
        m_state->onFailure = std::move(handler);
        if (m_state->onFailure && m_state->failed)
            m_state->onFailure();
    }

private:
    std::shared_ptr<FakeVideoPlayerState> m_state;
};

// Stands in for the shared preload manager while it lives: records every
// preload call and hands out recording players that play nothing.
class FakeVideoPreloadManager : public Vistrel::VideoPreloadManager {
public:
    FakeVideoPreloadManager() { setShared(this); }
    ~FakeVideoPreloadManager() override { setShared(nullptr); }
    FakeVideoPreloadManager(const FakeVideoPreloadManager &) = delete;
    FakeVideoPreloadManager &operator=(const FakeVideoPreloadManager &) = delete;

    QList<QList<QUrl>> preloads;
    int cacheClears = 0;
    // Videos whose players have failed when they are handed out.
    QList<QUrl> unplayable;
    // Every player handed out, in order.
    QList<std::shared_ptr<FakeVideoPlayerState>> players;

    void preload(const QList<QUrl> &urls) override { preloads.append(urls); }
    std::unique_ptr<Vistrel::VideoPlayer> makePlayer(const QUrl &url) override
    {
        auto state = std::make_shared<FakeVideoPlayerState>();
        state->source = url;
        state->failed = unplayable.contains(url);
        players.append(state);
        return std::make_unique<FakeVideoPlayer>(state);
    }
    void clearCache() override { ++cacheClears; }

    // The videos playing now.
    QList<QUrl> playing() const
    {
        QList<QUrl> urls;
        for (const auto &player : players)
            if (player->alive && player->playing)
                urls.append(player->source);
        return urls;
    }
    int alivePlayers() const
    {
        int count = 0;
        for (const auto &player : players)
            count += player->alive ? 1 : 0;
        return count;
    }
};
