#pragma once

#include <QDialog>

class QComboBox;

// Project ▸ Project Options…: the choices a project keeps in its own file,
// today the program its dialog screens call.
class TProjectOptionsForm : public QDialog
{
    Q_OBJECT
public:
    // program: the project's value, empty for dialog.
    explicit TProjectOptionsForm(const QString &program, QWidget *parent = nullptr);
    // The chosen value in the same form: empty for dialog.
    QString dialogProgram() const;

private:
    QComboBox *m_program;
};
