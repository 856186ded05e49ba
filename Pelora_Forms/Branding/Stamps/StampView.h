#pragma once

#include "BrandingEditorView.h"
#include "Themeable.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class StampRow;
class StampUI;
class StampViewModel;
class ThemeSwatchButton;

// "Stamp": the action text, who stamps, the designation and the company,
// four swatches (Blue, Green, Yellow, Red), a live preview of the stamp and
// "Save stamp", which renders the stamp, stores it under its action text and
// closes. An empty action text is refused with an alert; a name another
// stored stamp has is saved only once the person agrees to replace that
// stamp. The stamp is read again each time the screen comes into view.
class StampView : public BrandingEditorView {
    Q_OBJECT
public:
    // The view model's stampNameToFetch drives the read; the name given here
    // is kept as well.
    explicit StampView(std::shared_ptr<StampViewModel> viewModel,
                       const std::optional<QString> &stampNameToFetch = std::nullopt, QWidget *parent = nullptr);
    ~StampView() override;

    const std::shared_ptr<StampViewModel> &viewModel() const { return m_viewModel; }
    std::optional<QString> stampNameToFetch() const { return m_stampNameToFetch; }
    QList<StampRow *> rows() const { return m_rows; }
    StampUI *preview() const { return m_preview; }
    QList<ThemeSwatchButton *> swatches() const { return m_swatches; }

    // A swatch's action: the shared selectedTheme, then the view model's
    // theme and theme name. Stores nothing.
    void selectTheme(ThemeType type);
    // "Save stamp".
    void save();

    void appear() override;

private:
    // Renders, stores and closes; a save that did not store shows "Error"
    // and keeps the screen.
    void store();
    void askBeforeReplacing();

    std::shared_ptr<StampViewModel> m_viewModel;
    std::optional<QString> m_stampNameToFetch;
    QList<StampRow *> m_rows;
    StampUI *m_preview = nullptr;
    QList<ThemeSwatchButton *> m_swatches;
};
