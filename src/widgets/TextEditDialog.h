#pragma once

#include "EditObject.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TCompletionProposal;
class TEditorLineBuffer;
class TSourceEditor;

// TBefAfForm: the text dialog, one editor for a block of shell text that belongs to a
// design element. Generated lines sit between two gutter marks, painted
// green; the lines typed above and below them are the element's before and
// after texts.
class TBefAfForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MarkMarker = 1;
    static constexpr int GeneratedMarker = 2;
    // Told the text of a generated line the user changed and the element it
    // belongs to: the element takes what the line now means (its caption).
    using TCaptionFollower = std::function<void(void *element, const QString &line)>;

    explicit TBefAfForm(QWidget *owner = nullptr);
    ~TBefAfForm() override;

    // Appends lines with their tags (missing tags are none); with `mark`, a
    // gutter mark goes on the line after the group (kind 1) or on its last
    // line (kind 2).
    void appendLines(const QStringList &lines, const QList<TEditObjectPtr> &tags = {}, bool mark = false,
                     int markKind = 1);
    QStringList lines() const;
    // Lines above the first mark and below the last one.
    QStringList beforeText() const;
    QStringList afterText() const;
    // Current lines (from 0) of the marks, in the order they were placed.
    QList<int> markLines() const;
    bool isGenerated(int line) const;
    void setCaptionFollower(TCaptionFollower follower) { m_follower = std::move(follower); }

    TSourceEditor *editor() const { return m_editor; }
    TEditorLineBuffer *buffer() const { return m_buffer.get(); }
    TCompletionProposal *completion() const { return m_completion; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePendingMark(bool force = false);
    void followCaption();
    void paintGenerated();

    TSourceEditor *m_editor;
    std::unique_ptr<TEditorLineBuffer> m_buffer;
    TCompletionProposal *m_completion;
    QList<int> m_marks; // marker handles, in the order placed
    int m_pendingMark = -1; // index in m_marks of a mark waiting for its line
    int m_pendingLine = 0;
    TCaptionFollower m_follower;
};
