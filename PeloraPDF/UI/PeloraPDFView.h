#pragma once

#include <QPdfView>

// The page view every PDF screen shows its pages in: a QPdfView whose
// vertical scroll bar is always there. Pages fitted to the width (or into
// the view) change height with the view's width, so a bar shown only as
// needed can take away just the width that makes it needless, give it back,
// and so on for ever: the view re-lays itself out without end, draws no page
// and takes no click. With the bar always there the width never moves; the
// horizontal bar comes only with a zoom wider than the view, which does not
// depend on the view's size, so it settles at once too.
class PeloraPDFView : public QPdfView {
    Q_OBJECT
public:
    explicit PeloraPDFView(QWidget *parent = nullptr);
};
