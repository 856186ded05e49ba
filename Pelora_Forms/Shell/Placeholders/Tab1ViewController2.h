#pragma once

#include "CoordinateableView.h"
#include "ViewController.h"

#include <memory>

class Tab1ViewController2CoordinatorDelegate {
public:
    virtual ~Tab1ViewController2CoordinatorDelegate() = default;
    virtual void screenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};

// Placeholder screen: purple.
class Tab1ViewController2 : public ViewController, public CoordinateableView<Tab1ViewController2CoordinatorDelegate> {
    Q_OBJECT
public:
    explicit Tab1ViewController2(QWidget *parent = nullptr);
    ~Tab1ViewController2() override;

    void viewDidLoad() override;
    // Reports the closing: popped or dismissed, in view or not.
    void didRemoveFromParent() override;
};
