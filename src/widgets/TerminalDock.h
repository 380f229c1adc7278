#pragma once

#include "ScreenMatch.h"
#include "ScreenPreview.h"

#include <QDockWidget>
#include <QTimer>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QTemporaryDir;
class TTerminalSession;
class TTerminalView;

// The "Terminal Preview" dock: one program at a time in an embedded
// terminal. A screen preview shows, when its function returns, the exit
// status and the values it set; the cells where the terminal differs from
// the designer can be marked. Closing the dock ends the program.
class TTerminalDock : public QDockWidget
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Terminal Preview");

    explicit TTerminalDock(QWidget *parent = nullptr);
    ~TTerminalDock() override;

    // A fresh private folder for the next preview; the previous one goes
    // when its program has ended.
    QString newPreviewFolder();
    using TComparer = std::function<QList<ScreenMatch::TDifference>(const TTerminalScreen &)>;
    // When the terminal is held against the design: when the program ends
    // (a text screen, drawn before it reads), or once its screen is quiet
    // before the first key (a dialog, which shows its design while waiting).
    enum class TCompareAt { End, FirstQuiet };
    // Runs the plan in a terminal of columns × rows; compare gives the cells
    // that differ from the design.
    bool runPreview(const ScreenPreview::TPlan &plan, int columns, int rows, const TComparer &compare = {},
                    TCompareAt at = TCompareAt::End);
    // Any program in the dock's terminal. With inPreviewFolder the program
    // runs in the folder newPreviewFolder() made, which goes when it ends.
    bool runProgram(const QString &caption, const QString &program, const QStringList &arguments,
                    const QString &workDir, int columns = 80, int rows = 24, bool inPreviewFolder = false);
    // Ends the program in the terminal, if any.
    void stop();

    TTerminalSession *session() const { return m_session; }
    TTerminalView *view() const { return m_view; }
    QString resultText() const;
    QList<ScreenMatch::TDifference> differences() const { return m_differences; }

Q_SIGNALS:
    // The program in the terminal ended (after the result was read).
    void finished(int exitStatus);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool start(const QString &caption, const QString &program, const QStringList &arguments, const QString &workDir,
               int columns, int rows);
    void programEnded(int status);
    void updateMarks();
    void compareNow();
    void screenQuiet();

    TTerminalSession *m_session = nullptr;
    TTerminalView *m_view;
    QLabel *m_caption;
    QLabel *m_result;
    QCheckBox *m_showDifferences;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_nextFolder;
    ScreenPreview::TPlan m_plan;
    bool m_isPreview = false;
    TComparer m_compare;
    TCompareAt m_compareAt = TCompareAt::End;
    QTimer *m_quiet;
    bool m_typed = false;
    QString m_verdict;
    QList<ScreenMatch::TDifference> m_differences;
};
