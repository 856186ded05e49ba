#pragma once

#include "MeasureSceneView.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class CustomNavigationBar;
class FloatingButton;
class QLabel;

// Measuring a distance in augmented reality: each tap on a surface places a
// point, joined to the one before by a line, and the panel shows the length
// of the whole line so far ("%.2f m"). "Ok" hands that text to selectedVal
// and closes the screen; "Reset" starts again from nothing; the back button
// closes without handing anything over. "Ok" before anything was measured
// (or after "Reset") hands nothing over, so the field that opened the
// screen keeps its value.
//
// A desktop has no tracking: its hit tester finds no surface, so taps place
// nothing, as a phone's taps where it sees none. Without any camera the
// screen says so ("No camera was found.", as the barcode scanner does)
// instead of asking for taps.
class PointMeasureController : public ViewController {
    Q_OBJECT
public:
    explicit PointMeasureController(QWidget *parent = nullptr);
    ~PointMeasureController() override;

    // Set by the presenter right after presenting.
    std::function<void(const std::optional<QString> &)> selectedVal;

    QList<MeasureSceneView::Node> arrNodes() const { return m_arrNodes; }
    double length() const { return m_length; }
    MeasureSceneView *sceneView() const { return m_sceneView; }
    QWidget *blurEffectView() const { return m_blurEffectView; }
    QLabel *infoLabel();
    FloatingButton *floatingButton();
    CustomNavigationBar *navigationBar();

    // The total as shown: "%.2f m".
    static QString formattedLength(double meters);
    static QString noCameraText() { return QStringLiteral("No camera was found."); }
    // What the screen shows over the scene without a camera (hidden with one).
    QLabel *noCameraLabel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void handleTap(const QPointF &spot);
    void addPoint(const QPointF &spot);
    void useValueTapped();
    void clearTapped();
    void checkCameraPermission();
    void showPermissionAlert();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupSceneSession();
    void layoutScreen();
    static bool hasCamera();
    void presentPermissionAlert();

    QList<MeasureSceneView::Node> m_arrNodes;
    double m_length = 0;
    // Whether the panel shows a total (two points or more since the start).
    bool m_measured = false;
    QPointer<MeasureSceneView> m_sceneView;
    QPointer<QWidget> m_blurEffectView;
    FloatingButton *m_floatingButton = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_noCameraLabel = nullptr;
    CustomNavigationBar *m_navigationBar = nullptr;
};
