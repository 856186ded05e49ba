#pragma once

#include "PeloraHStackView.h"

#include <QColor>
#include <QMargins>

// The look the text inputs share with the one-line row boxes: the same white,
// bordered and shadowed box (PeloraHStackView::paintBox), black text and a
// light grey placeholder.
class PeloraInputBox {
public:
    PeloraInputBox() = delete;

    static QColor placeholderColor() { return QColor(170, 170, 170); } // light grey
    static QColor textColor() { return QColor(0, 0, 0); }
    // Keeps content off the shadow at the right and bottom.
    static QMargins shadowMargins()
    {
        return QMargins(0, 0, PeloraHStackView::shadowRoom, PeloraHStackView::shadowRoom);
    }
};
