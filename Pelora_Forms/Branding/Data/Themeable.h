#pragma once

#include <QColor>

// A colour theme of stamps and letterheads: a gradient and a border colour.
// Each theme is made fresh where it is read.
struct Themeable {
    QColor gradientStart;
    QColor gradientEnd;
    QColor border;

    // The letterhead theme TxtBlue: one solid blue.
    static Themeable txtBlue();
    // The stamp theme Green: light green shading lighter.
    static Themeable green();
    // The letterhead theme TxtGreen: one solid green.
    static Themeable txtGreen();
};
