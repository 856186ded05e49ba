/*
 * Caches players opened ahead of need, so a video that is about to be shown has already started
 * buffering. Its cache is an oldest-first vector of at most capacity players. preload opens a
 * player for each new URL and moves an already cached URL to the newest end. makePlayer takes a
 * cached player out of the cache, or makes a fresh one. A load error queues drop, which removes
 * that player by its QMediaPlayer pointer, so a later preload of the URL opens a new player.
 */
#include "MediaPreloadManager.h"

#include "MediaVideoPlayer.h"

#include <QMediaPlayer>
#include <QTimer>

#include <algorithm>

namespace Vistrel {

MediaPreloadManager::MediaPreloadManager(QObject *parent) : QObject(parent) {}

MediaPreloadManager::~MediaPreloadManager() = default;

void MediaPreloadManager::preload(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isValid() || url.isEmpty())
            continue;
        const auto cached = std::find_if(m_cache.begin(), m_cache.end(),
                                         [&url](const auto &player) { return player->source() == url; });
        if (cached != m_cache.end()) {
            // Wanted again: keep it longest.
            std::rotate(cached, cached + 1, m_cache.end());
            continue;
        }
        auto player = std::make_unique<MediaVideoPlayer>(url);
        QMediaPlayer *media = player->mediaPlayer();
        connect(media, &QMediaPlayer::errorOccurred, this, [this, media] {
            // Not from inside the player's own signal.
            QTimer::singleShot(0, this, [this, media] { drop(media); });
        });
        m_cache.push_back(std::move(player));
        // With capacity 4, a fifth new URL evicts the oldest player, so only the last four opened
        // stay.
        if (m_cache.size() > static_cast<size_t>(capacity))
            m_cache.erase(m_cache.begin());
    }
}

std::unique_ptr<VideoPlayer> MediaPreloadManager::makePlayer(const QUrl &url)
{
    const auto cached =
        std::find_if(m_cache.begin(), m_cache.end(), [&url](const auto &player) { return player->source() == url; });
    if (cached != m_cache.end()) {
        std::unique_ptr<MediaVideoPlayer> player = std::move(*cached);
        m_cache.erase(cached);
        // Cuts this manager's error connection, so a handed-out player's failures no longer reach
        // drop.
        player->mediaPlayer()->disconnect(this);
        return player;
    }
    return std::make_unique<MediaVideoPlayer>(url);
}

void MediaPreloadManager::clearCache()
{
    m_cache.clear();
}

QList<QUrl> MediaPreloadManager::cachedURLs() const
{
    QList<QUrl> urls;
    for (const auto &player : m_cache)
        urls.append(player->source());
    return urls;
}

void MediaPreloadManager::drop(QMediaPlayer *player)
{
    const auto failed = std::find_if(m_cache.begin(), m_cache.end(),
                                     [player](const auto &cached) { return cached->mediaPlayer() == player; });
    // A player already handed out or evicted isn't found, and nothing happens.
    if (failed != m_cache.end())
        m_cache.erase(failed);
}

} // namespace Vistrel
