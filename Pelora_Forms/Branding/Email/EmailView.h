#pragma once

#include "BrandingEditorView.h"

#include <QList>

#include <memory>

class CompanyViewRow;
class EmailViewModel;

// "Configure Email": the subject, recipients, copy recipients and body every
// PDF mail starts with, one labelled row each, and "Save Email", which
// stores them as typed and closes. The stored values are read each time the
// screen comes into view; leaving by the back button stores nothing.
class EmailView : public BrandingEditorView {
    Q_OBJECT
public:
    explicit EmailView(std::shared_ptr<EmailViewModel> viewModel, QWidget *parent = nullptr);
    ~EmailView() override;

    const std::shared_ptr<EmailViewModel> &viewModel() const { return m_viewModel; }
    QList<CompanyViewRow *> rows() const { return m_rows; }

    // "Save Email": stores and closes; a save that did not store shows
    // "Error" and keeps the screen with what was typed.
    void save();

    void appear() override;

private:
    std::shared_ptr<EmailViewModel> m_viewModel;
    QList<CompanyViewRow *> m_rows;
};
