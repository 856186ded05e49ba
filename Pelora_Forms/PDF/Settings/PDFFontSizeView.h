#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

// The text size of generated PDFs: "Large", "Medium" or "Small", in a card
// at the top of the screen. It starts at the stored choice ("Large" when
// none is stored); the choice is stored by storeChoice(), which its screen
// calls when it goes, never at the moment of picking.
class PDFFontSizeView : public QWidget {
    Q_OBJECT
public:
    explicit PDFFontSizeView(QWidget *parent = nullptr);

    const QStringList &sizeArray() const { return m_sizeArray; }
    QString selectedColor() const;
    QComboBox *picker() const { return m_picker; }
    QLabel *label() const { return m_label; }

    // Writes the choice under "PDFFontSize".
    void storeChoice() const;

private:
    QStringList m_sizeArray;
    QLabel *m_label;
    QComboBox *m_picker;
};
