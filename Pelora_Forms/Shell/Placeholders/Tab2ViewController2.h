#pragma once

#include "CoordinateableView.h"
#include "ViewController.h"

#include <memory>

class Tab2ViewController2CoordinatorDelegate {
public:
    virtual ~Tab2ViewController2CoordinatorDelegate() = default;
    virtual void screenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};

// Placeholder screen: plain green (0, 255, 0).
class Tab2ViewController2 : public ViewController, public CoordinateableView<Tab2ViewController2CoordinatorDelegate> {
    Q_OBJECT
public:
    explicit Tab2ViewController2(QWidget *parent = nullptr);
    ~Tab2ViewController2() override;

    void viewDidLoad() override;
    // Reports the closing: popped or dismissed, in view or not.
    void didRemoveFromParent() override;
};
