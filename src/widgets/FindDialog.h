#pragma once

#include <QDialog>

class QLineEdit;

// The shared find dialog: asks for the text to search.
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);

private:
    QLineEdit *m_text;
};
