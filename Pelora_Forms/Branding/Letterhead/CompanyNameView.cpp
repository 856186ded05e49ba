/*
 * Builds the company letterhead editor: four text rows bound both ways to the view model's texts,
 * colour swatches, a live preview and a warning label, all on the view model's subjects. Each
 * change to any line re-runs refreshFitNote, which lays the joined lines out as the PDF would and
 * shows the label only when they overflow the letterhead's room. Saving renders a fresh preview
 * block to a picture, hands it to the view model, then stores and closes, or shows the error and
 * stays. appear re-reads through the view model each time the screen comes into view.
 */
#include "CompanyNameView.h"

#include "CompanyNameViewModel.h"
#include "CompanyViewRow.h"
#include "CompanyViewUI.h"
#include "LocalizationTable.h"
#include "PDFTableLayout.h"
#include "TxtBlackButton.h"
#include "TxtBlueButton.h"
#include "TxtGrayButton.h"
#include "TxtGreenButton.h"
#include "ViewSnapshot.h"

#include <QLabel>
#include <QPointer>

CompanyNameView::CompanyNameView(std::shared_ptr<CompanyNameViewModel> viewModel,
                                 const std::optional<QString> &stampNameToFetch, QWidget *parent)
    : BrandingEditorView(localizedString(QStringLiteral("Company letterhead")), parent),
      m_viewModel(std::move(viewModel)), m_stampNameToFetch(stampNameToFetch)
{
    setObjectName(QStringLiteral("CompanyNameView"));
    CompanyNameViewModel &model = *m_viewModel;
    // Row order here is the order of the lines in the preview and in the PDF text; the
    // placeholders are shown as given.
    const std::pair<CurrentValueSubject<QString> *, const char *> rows[] = {
        {&model.companyName, "Company Name"},
        {&model.companyDetail_1, "Company Detail 1"},
        {&model.companyDetail_2, "Company Detail 2"},
        {&model.companyContact, "Company Contact"},
    };
    for (const auto &[value, placeholder] : rows) {
        auto *row = new CompanyViewRow(*value, QString::fromUtf8(placeholder));
        m_rows.append(row);
        addItem(row);
    }
    addSpacer(30);
    // The callbacks below capture a QPointer rather than this, so one that fires after the view is
    // destroyed does nothing.
    QPointer<CompanyNameView> self = this;
    m_swatches = addSwatches({new TxtBlueButton, new TxtBlackButton, new TxtGreenButton, new TxtGrayButton},
                             [self](ThemeType type) {
                                 if (self)
                                     self->selectTheme(type);
                             },
                             model.theme);
    addSpacer(30);
    m_preview = new CompanyViewUI(model.theme, model.companyName, model.companyDetail_1, model.companyDetail_2,
                                  model.companyContact);
    addItem(m_preview);
    m_fitNote = new QLabel;
    m_fitNote->setObjectName(QStringLiteral("letterheadFitNote"));
    m_fitNote->setWordWrap(true);
    m_fitNote->setContentsMargins(10, 4, 10, 0);
    m_fitNote->setStyleSheet(QStringLiteral("QLabel { color: #b3261e; }"));
    m_fitNote->hide();
    addItem(m_fitNote);
    // Each subscription's Cancellable is held in m_textBindings, so the note is recomputed on
    // every change to any of the four lines while the view keeps them.
    for (CurrentValueSubject<QString> *line :
         {&model.companyName, &model.companyDetail_1, &model.companyDetail_2, &model.companyContact})
        m_textBindings.push_back(line->sink([self](const QString &) {
            if (self)
                self->refreshFitNote();
        }));
    addSpacer(20);
    addSaveButton(localizedString(QStringLiteral("Save company")), [self] {
        if (self)
            self->save();
    });
}

CompanyNameView::~CompanyNameView() = default;

void CompanyNameView::appear()
{
    m_viewModel->setUp();
}

void CompanyNameView::refreshFitNote()
{
    if (!m_fitNote)
        return;
    // The text the PDFs are given: the four lines, one under another.
    const CompanyNameViewModel &model = *m_viewModel;
    const QString text = QStringList{model.companyName.value(), model.companyDetail_1.value(),
                                     model.companyDetail_2.value(), model.companyContact.value()}
                             .join(QLatin1Char('\n'));
    if (PDFTableLayout::letterheadFits(text)) {
        m_fitNote->hide();
        return;
    }
    const PDFTextBlock block = PDFTableLayout::letterheadBlock(text);
    int fitting = 0;
    // Counts the leading lines whose bottom stays within letterheadRoom; the 1e-6 lets a line
    // ending exactly at the edge count despite rounding. If three lines fit and
    // letterheadLineCount gives five, the note reads "5 lines where 3 fit".
    while (fitting < block.lineCount() && block.lineBottom(fitting) <= PDFTableLayout::letterheadRoom + 1e-6)
        ++fitting;
    m_fitNote->setText(localizedString(QStringLiteral("The letterhead will not fit above the form's title: in the "
                                                      "PDF it takes %1 lines where %2 fit, so the title and the "
                                                      "table move down to make room."))
                           .arg(PDFTableLayout::letterheadLineCount(block))
                           .arg(fitting));
    m_fitNote->show();
}

void CompanyNameView::selectTheme(ThemeType type)
{
    chooseTheme(type, m_viewModel->theme, m_viewModel->companyTheme);
}

void CompanyNameView::save()
{
    CompanyNameViewModel &model = *m_viewModel;
    // A separate block bound to the same values is rendered, so the picture does not depend on the
    // on-screen preview's size.
    CompanyViewUI block(model.theme, model.companyName, model.companyDetail_1, model.companyDetail_2,
                        model.companyContact);
    // The picture is sent before model.save() so it is already in the view model when the save
    // runs.
    model.companyImage.send(ViewSnapshot::snapshot(block));
    if (const std::optional<DatabaseError> error = model.save()) {
        showError(*error);
        return;
    }
    dismiss();
}
