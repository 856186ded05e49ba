#pragma once

#include <QPdfLink>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfSearchModel;
class QToolButton;

// Text search over the pages: a field ("previewSearch"), "n / m" of the
// results found so far ("previewSearchCount") and the previous and next
// result ("previewSearchPrevious", "previewSearchNext"). QtPdf searches page
// after page in the background; the first result is shown as soon as it is
// found, later ones are counted as they come.
class PDFSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit PDFSearchBar(QWidget *parent = nullptr);

    void setDocument(QPdfDocument *document);
    // The document was read again: its results are looked for anew.
    void documentReloaded();

    QLineEdit *field() const { return m_field; }
    int resultCount() const;
    int currentResult() const { return m_current; }
    void showResult(int index);
    void next();
    void previous();

Q_SIGNALS:
    // The result to show; an invalid link when there is none.
    void resultChosen(const QPdfLink &link);

private:
    void resultsChanged();
    void refresh();

    QLineEdit *m_field;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    QPdfSearchModel *m_model;
    QPointer<QPdfDocument> m_document;
    int m_current = -1;
};
