#pragma once

#include <QScrollArea>

// The vertically scrolling surface of forms: white, no frame, no horizontal
// scrolling; its content is as wide as the view and as tall as it needs.
class PeloraScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit PeloraScrollView(QWidget *parent = nullptr);

    // The scroll view a control sits in (the form, for a row control), so it
    // can bring itself into view; null outside one.
    static PeloraScrollView *enclosing(const QWidget *view);

    // Room kept free along the edges of the scrolling area, so the content
    // can scroll clear of what covers them (an on-screen keyboard at the
    // bottom); none by default.
    QMargins contentInsets() const { return viewportMargins(); }
    void setContentInsets(const QMargins &insets) { setViewportMargins(insets); }
};
