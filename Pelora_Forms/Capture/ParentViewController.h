#pragma once

class QWidget;
class ViewController;

// The nearest screen that holds view (the view itself not counted): the
// screen the image and video rows present their sheets and pickers from.
// None when the view is in no screen.
ViewController *parentViewController(const QWidget *view);
