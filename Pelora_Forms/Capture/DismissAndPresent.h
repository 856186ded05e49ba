#pragma once

class ViewController;

// How the scanners end with a result: screen goes, and once it has gone,
// next (a result sheet or an alert) is presented from the root screen of the
// app's key window. Without such a window next is dropped.
void dismissAndPresent(ViewController *screen, ViewController *next);
