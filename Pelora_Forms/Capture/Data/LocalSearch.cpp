/*
 * Runs one place search through the shared PlaceProvider, then hands the completion either a
 * LocalSearchResponse or the provider's error; m_searching is true from start() until an answer
 * arrives or cancel() runs.
 */
#include "LocalSearch.h"

#include "PlaceProvider.h"

LocalSearch::LocalSearch(LocalSearchRequest request) : m_request(std::move(request)) {}

void LocalSearch::start(Completion completion)
{
    m_searching = true;
    m_running = PlaceProvider::shared().search(m_request, [this, completion](PlaceProvider::Places answer) {
        m_searching = false;
        if (!completion)
            return;
        if (answer.error) {
            completion(std::nullopt, answer.error);
            return;
        }
        LocalSearchResponse response;
        response.mapItems = answer.mapItems;
        // When the provider gives no bounding region, the response uses the region the request
        // asked about.
        response.boundingRegion = answer.boundingRegion.value_or(m_request.region);
        completion(response, std::nullopt);
    });
}

void LocalSearch::cancel()
{
    m_running.cancel();
    m_searching = false;
}
