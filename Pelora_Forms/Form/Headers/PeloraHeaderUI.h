#pragma once

// What PeloraFormRowHeaderFactory makes: a header view of one kind. Every
// header view is a QWidget that also derives from this.
class PeloraHeaderUI {
public:
    virtual ~PeloraHeaderUI() = default;
};
