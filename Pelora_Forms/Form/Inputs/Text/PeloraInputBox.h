#pragma once

#include "PeloraHStackView.h"
#include "UiAppearance.h"

#include <QColor>
#include <QMargins>

// The look the text inputs share with the one-line row boxes: the same white,
// bordered and shadowed box (PeloraHStackView::paintBox), black text and a
// light grey placeholder.
class PeloraInputBox {
public:
    PeloraInputBox() = delete;

    // Grey that still reads on white (5.5:1).
    static QColor placeholderColor() { return UiAppearance::placeholderTextColor(); }
    static QColor textColor() { return QColor(0, 0, 0); }
    // Keeps content off the shadow at the right and bottom.
    static QMargins shadowMargins()
    {
        return QMargins(0, 0, PeloraHStackView::shadowRoom, PeloraHStackView::shadowRoom);
    }
};
