#pragma once

#include "Cancellable.h"
#include "CoordinateRegion.h"
#include "LocalSearchCompletion.h"
#include "PlaceSearchError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Completions of what is being typed, from PlaceProvider::shared(). The
// service is asked once the typing pauses (typingPause seconds without a
// change, on the clock of MainScheduler); an answer to an older fragment is
// dropped, and a newer request cancels the one still running. Where the
// service marks no matching parts, the completer marks them itself.
class LocalSearchCompleter : public QObject {
    Q_OBJECT
public:
    static constexpr double typingPause = 0.25;

    explicit LocalSearchCompleter(QObject *parent = nullptr);
    ~LocalSearchCompleter() override;

    QString queryFragment() const { return m_fragment; }
    void setQueryFragment(const QString &fragment);
    CoordinateRegion region() const { return m_region; }
    void setRegion(const CoordinateRegion &region) { m_region = region; }
    bool pointsOfInterestOnly() const { return m_pointsOfInterestOnly; }
    void setPointsOfInterestOnly(bool only) { m_pointsOfInterestOnly = only; }

    QList<LocalSearchCompletion> results() const { return m_results; }

    // The delegate's two calls.
    std::function<void(LocalSearchCompleter *)> completerDidUpdateResults;
    std::function<void(LocalSearchCompleter *, const PlaceSearchError &)> didFailWithError;

    // The parts of text that match the words of fragment: each word,
    // ignoring case, where a word of text starts with it.
    static QList<TextRange> highlightRanges(const QString &text, const QString &fragment);

private:
    void ask(quint64 generation);

    QString m_fragment;
    CoordinateRegion m_region = CoordinateRegion::world();
    bool m_pointsOfInterestOnly = false;
    QList<LocalSearchCompletion> m_results;
    quint64 m_generation = 0;
    Cancellable m_request;
};
