/*
 * Shows one file's text in a read-only, white editor whose scroll bar is always shown, with a
 * word-wrapped label above it for the reason the text is missing. The constructor subscribes both
 * widgets to the view model's jsonText and problem publishers. push() wires the hosting screen's
 * willAppear to appear(), which only asks the view model to load the file; the publishers, not
 * appear(), fill the widgets.
 */
#include "JSONDataView.h"

#include "HostingViewController.h"
#include "JSONDataViewModel.h"
#include "UiAppearance.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

JSONDataView::JSONDataView(const QString &fileName, QWidget *parent)
    : QWidget(parent), m_viewModel(std::make_shared<JSONDataViewModel>()), m_fileName(fileName),
      m_text(new QPlainTextEdit), m_problem(new QLabel)
{
    setObjectName(QStringLiteral("JSONDataView"));
    UiAppearance::fillBackground(this, Qt::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    m_text->setObjectName(QStringLiteral("jsonText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; }"));
    m_problem->setObjectName(QStringLiteral("jsonProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    m_problem->hide();
    column->addWidget(m_problem);
    column->addWidget(m_text);
    // Guarded pointers: a value published after a widget is deleted is dropped instead of reaching
    // it.
    QPointer<QPlainTextEdit> text = m_text;
    m_cancellable = m_viewModel->jsonText.sink([text](const QString &json) {
        if (text)
            text->setPlainText(json);
    });
    // A file that is not shown says why, rather than leave a blank page.
    QPointer<QLabel> problem = m_problem;
    m_problemCancellable = m_viewModel->problem.sink([problem](const QString &why) {
        if (!problem)
            return;
        problem->setText(why);
        // An empty reason hides the label, so a shown file leaves no gap above the text.
        problem->setVisible(!why.isEmpty());
    });
}

JSONDataView::~JSONDataView()
{
    // Both subscriptions' callbacks refer to this view's widgets, so they are released before the
    // widgets go.
    m_cancellable.reset();
    m_problemCancellable.reset();
}

HostingViewController *JSONDataView::push(ViewController *from, const QString &fileName)
{
    auto *view = new JSONDataView(fileName);
    HostingViewController *hosting = HostingViewController::push(from, view);
    if (hosting)
        connect(hosting, &HostingViewController::willAppear, view, &JSONDataView::appear);
    return hosting;
}

void JSONDataView::appear()
{
    m_viewModel->load(m_fileName);
}
