#pragma once

#include <QObject>
#include <QString>

class AdDelegate;
class AdRevenueDelegate;

// One full-screen advertisement for one ad unit: load it, ask whether it is
// ready, show it. Outcomes go to the delegates, which are not owned: the
// screen that owns the ad is its delegate and outlives it.
class FullScreenAd : public QObject {
    Q_OBJECT
public:
    explicit FullScreenAd(QString adUnitIdentifier, QObject *parent = nullptr);
    ~FullScreenAd() override;

    QString adUnitIdentifier() const { return m_adUnitIdentifier; }
    AdDelegate *delegate() const { return m_delegate; }
    void setDelegate(AdDelegate *delegate) { m_delegate = delegate; }
    AdRevenueDelegate *revenueDelegate() const { return m_revenueDelegate; }
    void setRevenueDelegate(AdRevenueDelegate *delegate) { m_revenueDelegate = delegate; }

    // Starts a load; the delegate hears didLoad or didFailToLoadAd later.
    virtual void loadAd() = 0;
    virtual bool isReady() const = 0;
    // Shows a loaded ad over the app; the delegate hears didDisplay, or
    // didFailToDisplay when there is nothing to show.
    virtual void showAd() = 0;

private:
    QString m_adUnitIdentifier;
    AdDelegate *m_delegate = nullptr;
    AdRevenueDelegate *m_revenueDelegate = nullptr;
};
