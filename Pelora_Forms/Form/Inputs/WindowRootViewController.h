#pragma once

class QWidget;
class ViewController;

// The root screen of the window view is in, or of the app's key window when
// view is in no app window: where the rows present what covers the whole
// window (a list, a scanner). None when there is no such window.
ViewController *windowRootViewController(const QWidget *view);
