#pragma once

#include "BrandingEditorView.h"
#include "Cancellable.h"
#include "Themeable.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CompanyNameViewModel;
class CompanyViewRow;
class CompanyViewUI;
class QLabel;
class ThemeSwatchButton;

// "Company letterhead": the company name, two detail lines and a contact
// line, four swatches that choose the text colour, a live preview of the
// letterhead block (wrapped as the PDF wraps it, with a note below it when
// the letterhead will not fit above the form's title), and "Save company",
// which renders the block, stores the letterhead and closes. The stored letterhead is read each time the screen
// comes into view; leaving by the back button stores nothing.
class CompanyNameView : public BrandingEditorView {
    Q_OBJECT
public:
    // stampNameToFetch is kept and not used: there is one letterhead.
    explicit CompanyNameView(std::shared_ptr<CompanyNameViewModel> viewModel,
                             const std::optional<QString> &stampNameToFetch = std::nullopt, QWidget *parent = nullptr);
    ~CompanyNameView() override;

    const std::shared_ptr<CompanyNameViewModel> &viewModel() const { return m_viewModel; }
    std::optional<QString> stampNameToFetch() const { return m_stampNameToFetch; }
    QList<CompanyViewRow *> rows() const { return m_rows; }
    CompanyViewUI *preview() const { return m_preview; }
    // Shown while the letterhead is too long for its place in the PDF.
    QLabel *fitNote() const { return m_fitNote; }
    QList<ThemeSwatchButton *> swatches() const { return m_swatches; }

    // A swatch's action: the shared selectedTheme, then the view model's
    // theme and theme name. Stores nothing.
    void selectTheme(ThemeType type);
    // "Save company": the block as a picture, the save, and closing; a save
    // that did not store shows "Error" and keeps the screen.
    void save();

    void appear() override;

private:
    std::shared_ptr<CompanyNameViewModel> m_viewModel;
    std::optional<QString> m_stampNameToFetch;
    QList<CompanyViewRow *> m_rows;
    void refreshFitNote();

    CompanyViewUI *m_preview = nullptr;
    QLabel *m_fitNote = nullptr;
    std::vector<Cancellable> m_textBindings;
    QList<ThemeSwatchButton *> m_swatches;
};
