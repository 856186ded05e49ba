#pragma once

// What an ad load asks the network for. The app adds no targeting or
// keywords, so a request carries nothing of its own.
class AdRequest {
public:
    AdRequest() = default;
};
