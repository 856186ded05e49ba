#pragma once

class FullScreenAd;

// Told when a shown ad earned revenue.
class AdRevenueDelegate {
public:
    virtual ~AdRevenueDelegate() = default;

    virtual void didPayRevenue(FullScreenAd &ad) = 0;
};
