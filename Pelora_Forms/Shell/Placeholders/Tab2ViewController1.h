/*
 * The yellow placeholder screen and the delegate interface its "Push" taps are reported to.
 */
#pragma once

#include "CoordinateableView.h"
#include "ViewController.h"

#include <memory>

class Tab2ViewController1CoordinatorDelegate {
public:
    virtual ~Tab2ViewController1CoordinatorDelegate() = default;
    // Receives the tapping screen's own coordinator, so the receiver can tell which child asked
    // and push from there.
    virtual void pushTapped(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};

// Placeholder screen: yellow, with a "Push" button.
class Tab2ViewController1 : public ViewController, public CoordinateableView<Tab2ViewController1CoordinatorDelegate> {
    Q_OBJECT
public:
    explicit Tab2ViewController1(QWidget *parent = nullptr);
    ~Tab2ViewController1() override;

    void viewDidLoad() override;
    void buttonAction();
};
