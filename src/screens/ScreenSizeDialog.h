#pragma once

#include <QDialog>

class QLineEdit;

// The screen-size dialog of the text screen designer: columns and rows of the page.
class TScreenSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TScreenSizeDialog(QWidget *parent = nullptr);

    void setSize(int columns, int rows);
    // False when a field holds no whole number from 1 up.
    bool size(int *columns, int *rows) const;
    QLineEdit *columnsEdit() const { return m_cols; }
    QLineEdit *rowsEdit() const { return m_rows; }

    void accept() override;

private:
    QLineEdit *m_cols;
    QLineEdit *m_rows;
};
