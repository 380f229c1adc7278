#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// TDrukowanieForm: the printing window, "Printing. Wait...", a progress bar and Cancel. It
// has no title-bar buttons and is never modal; Cancel sets its result.
class TDrukowanieForm : public QWidget
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Printing");
    static inline const QString LabelText = QStringLiteral("Printing. Wait...");

    explicit TDrukowanieForm(QWidget *mainWindow);

    void setMaximum(int maximum);
    void stepIt();
    bool isCancelled() const { return m_cancelled; }

    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void cancelled();

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};
