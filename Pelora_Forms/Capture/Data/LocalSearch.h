#pragma once

#include "Cancellable.h"
#include "LocalSearchRequest.h"
#include "LocalSearchResponse.h"
#include "PlaceSearchError.h"

#include <functional>
#include <optional>

// One search for places through PlaceProvider::shared(). Cancelling it (or
// destroying it) drops its answer: the completion is then never called.
class LocalSearch {
public:
    using Completion =
        std::function<void(const std::optional<LocalSearchResponse> &, const std::optional<PlaceSearchError> &)>;

    explicit LocalSearch(LocalSearchRequest request);

    void start(Completion completion);
    void cancel();
    bool isSearching() const { return m_searching; }
    const LocalSearchRequest &request() const { return m_request; }

private:
    LocalSearchRequest m_request;
    Cancellable m_running;
    bool m_searching = false;
};
