#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// TNowyRaportForm: the "New Script Project" dialog; asks for the name of a new project.
class TNowyRaportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNowyRaportForm(QWidget *parent = nullptr);

    QString projectName() const;
    void setProjectName(const QString &name);
    // The name upper-cased, with ".krv" added unless it holds ".KRV".
    static QString projectFileName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browse();

    QLineEdit *m_name;
    QPushButton *m_browse;
};
