#pragma once

#include "Cancellable.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class HostingViewController;
class JSONDataViewModel;
class QLabel;
class QPlainTextEdit;
class ViewController;

// The text of one configuration file, as it is, read-only and scrolling;
// read again each time it comes into view.
class JSONDataView : public QWidget {
    Q_OBJECT
public:
    explicit JSONDataView(const QString &fileName, QWidget *parent = nullptr);
    ~JSONDataView() override;

    // Pushes a hosting screen with a new viewer of the file (and a new view
    // model) on the stack of `from`; none when it has no stack.
    static HostingViewController *push(ViewController *from, const QString &fileName);

    const std::shared_ptr<JSONDataViewModel> &viewModel() const { return m_viewModel; }
    QString fileName() const { return m_fileName; }
    QPlainTextEdit *text() const { return m_text; }
    // Why the file is not shown; hidden while it is.
    QLabel *problem() const { return m_problem; }

    void appear();

private:
    std::shared_ptr<JSONDataViewModel> m_viewModel;
    QString m_fileName;
    QPlainTextEdit *m_text;
    QLabel *m_problem;
    std::optional<Cancellable> m_cancellable;
    std::optional<Cancellable> m_problemCancellable;
};
