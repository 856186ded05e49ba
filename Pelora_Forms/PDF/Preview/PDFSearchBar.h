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
// found, later ones are counted as they come. When the document is read
// again (with new marks) the result that was current becomes current again
// once it is found, where the view already is.
class PDFSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit PDFSearchBar(QWidget *parent = nullptr);

    void setDocument(QPdfDocument *document);
    // The document was read again: its results are looked for anew, and the
    // current one is chosen again.
    void documentReloaded();

    QLineEdit *field() const { return m_field; }
    int resultCount() const;
    int currentResult() const { return m_current; }
    void showResult(int index);
    void next();
    void previous();

    // The current result; an invalid link when there is none.
    QPdfLink currentLink() const;

Q_SIGNALS:
    // The result to show, to be brought into view or (chosen again after a
    // reload) only marked where it is; an invalid link when there is none.
    void resultChosen(const QPdfLink &link, bool bringIntoView);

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
    // The result to choose again once the new search has found it.
    int m_wanted = -1;
};
