#include "JSONDataView.h"

#include "HostingViewController.h"
#include "JSONDataViewModel.h"
#include "UiAppearance.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

JSONDataView::JSONDataView(const QString &fileName, QWidget *parent)
    : QWidget(parent), m_viewModel(std::make_shared<JSONDataViewModel>()), m_fileName(fileName),
      m_text(new QPlainTextEdit)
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
    column->addWidget(m_text);
    QPointer<QPlainTextEdit> text = m_text;
    m_cancellable = m_viewModel->jsonText.sink([text](const QString &json) {
        if (text)
            text->setPlainText(json);
    });
}

JSONDataView::~JSONDataView()
{
    m_cancellable.reset();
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
