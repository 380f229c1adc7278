/*
 * Hosts a source editor in a tool dialog, wrapped by a line buffer that holds the text and a tag
 * per line, with a completion popup attached. appendLines fills the buffer and places gutter
 * marks; a mark whose line does not exist yet waits as a -1 handle in m_marks until more lines
 * arrive or the dialog is shown. markLines reads where the marks are now, and beforeText and
 * afterText split the text at them. After every text change the green backgrounds of generated
 * lines are drawn again, and user edits on a generated line are passed to the caption follower.
 */
#include "TextEditDialog.h"

#include "CompletionProposal.h"
#include "EditorLineBuffer.h"
#include "EditorOptions.h"
#include "GlobalUnit.h"
#include "Icons.h"
#include "Settings.h"
#include "SourceEditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBefAfForm::TBefAfForm(QWidget *owner)
    : QDialog(owner)
    , m_editor(new TSourceEditor(this))
    , m_completion(new TCompletionProposal(this))
{
    setWindowTitle(QStringLiteral("Text"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(190, 190);
    resize(520, 360);
    m_editor->setObjectName(QStringLiteral("TextEdit"));
    // Clicks in the mark margin do not toggle marks.
    m_editor->setMarginSensitivity(TSourceEditor::MarkMargin, false);
    m_editor->setMarginsBackgroundColor(QColor(230, 230, 230));
    m_editor->markerDefine(Icons::pixmap(Icons::TPicture::Mark), MarkMarker);
    m_editor->markerDefine(QsciScintilla::Background, GeneratedMarker);
    m_editor->setMarkerBackgroundColor(QColor(0, 128, 0), GeneratedMarker);
    // Only MarkMarker shows in the margin (mask 1 << 1 = 2); GeneratedMarker only colours the line
    // background.
    m_editor->setMarginMarkerMask(TSourceEditor::MarkMargin, 1 << MarkMarker);
    m_editor->setAutoIndent(true);
    m_editor->setTabWidth(5);
    // With the end not fixed at the last line, the view can scroll past it.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETENDATLASTLINE, 0L);
    m_buffer = std::make_unique<TEditorLineBuffer>(m_editor);
    // The filter hands Escape to the dialog; see eventFilter.
    m_editor->installEventFilter(this);

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // Neither button is default or auto-default, so no button is pressed by Enter.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(m_editor, 1);
    layout->addLayout(bar);

    // Every failure in setting up is ignored: the dialog stays usable.
    try {
        m_completion->setItems(Settings::LoadCompletionList(Settings::program().completionFile));
    } catch (...) {
    }
    EditorSettings::ApplyEditorSettings(m_editor);
    m_completion->attach(m_editor);
    // The buffer is cleared and its undo history dropped before its signals are connected, so this
    // setup neither repaints marks nor calls the follower.
    m_buffer->clear();
    m_buffer->forgetUndo();
    connect(m_buffer.get(), &TEditorLineBuffer::textModified, this, &TBefAfForm::paintGenerated);
    connect(m_buffer.get(), &TEditorLineBuffer::userEdited, this, &TBefAfForm::followCaption);
}

TBefAfForm::~TBefAfForm() = default;

// Tags pair with lines by index, and lines past the end of tags get none. A mark already waiting
// is placed first if these lines reach its line.
void TBefAfForm::appendLines(const QStringList &lines, const QList<TEditObjectPtr> &tags, bool mark, int markKind)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_buffer->appendLine(lines[i]);
        m_buffer->setTag(m_buffer->count() - 1, i < tags.size() ? tags[i] : nullptr);
    }
    placePendingMark();
    if (mark) {
        const int n = m_buffer->count();
        // Lines from 0: kind 1 marks line n (the one after the group), kind 2
        // line n - 1. Line n exists only once more lines follow.
        const int line = markKind == 2 ? qMax(0, n - 1) : n;
        if (line < n) {
            m_marks.append(m_editor->markerAdd(line, MarkMarker));
        } else {
            m_pendingMark = int(m_marks.size());
            m_pendingLine = line;
            m_marks.append(-1);
        }
        m_buffer->setCaret(0, 0);
    }
    // The appended lines cannot be undone.
    m_buffer->forgetUndo();
    paintGenerated();
}

void TBefAfForm::placePendingMark(bool force)
{
    // force, used when the dialog is shown, places a waiting mark even when its line is past the
    // end.
    if (m_pendingMark < 0 || (!force && m_pendingLine >= m_buffer->count()))
        return;
    // When nothing followed, the mark goes on the empty line after the last.
    m_marks[m_pendingMark] = m_editor->markerAdd(m_pendingLine, MarkMarker);
    m_pendingMark = -1;
}

QList<int> TBefAfForm::markLines() const
{
    QList<int> out;
    // Placed marks follow edits, so their lines are read from the editor; a waiting mark reports
    // its stored line.
    for (int handle : m_marks)
        out << (handle < 0 ? m_pendingLine : m_editor->markerLine(handle));
    return out;
}

QStringList TBefAfForm::lines() const
{
    return m_buffer->lines();
}

QStringList TBefAfForm::beforeText() const
{
    const QList<int> marks = markLines();
    if (marks.isEmpty())
        return QStringList();
    return lines().mid(0, marks.first());
}

QStringList TBefAfForm::afterText() const
{
    const QList<int> marks = markLines();
    if (marks.isEmpty())
        return QStringList();
    return lines().mid(marks.last() + 1);
}

bool TBefAfForm::isGenerated(int line) const
{
    const TEditObjectPtr tag = m_buffer->tag(line);
    // Generated lines are those whose tag has PEdit 1; untagged lines never are.
    return tag && tag->PEdit == 1;
}

void TBefAfForm::paintGenerated()
{
    // All green backgrounds are removed and set again on each change, because edits shift the
    // lines they belong to.
    m_editor->markerDeleteAll(GeneratedMarker);
    const int n = m_buffer->count();
    for (int i = 0; i < n; ++i) {
        if (isGenerated(i))
            m_editor->markerAdd(i, GeneratedMarker);
    }
}

void TBefAfForm::followCaption()
{
    // Any failure here is ignored.
    try {
        const int line = m_buffer->caretLine();
        const TEditObjectPtr tag = m_buffer->tag(line);
        // Only a generated line with a parent element is passed on, together with that line's
        // current text.
        if (!m_follower || !tag || tag->PEdit != 1 || !tag->PParent)
            return;
        m_follower(tag->PParent, m_buffer->line(line));
    } catch (...) {
    }
}

void TBefAfForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Forced, so that a mark still waiting when the dialog opens is shown.
    placePendingMark(true);
    if (QWidget *owner = parentWidget()) {
        QRect r = frameGeometry();
        // The dialog is centred over its owner's window.
        r.moveCenter(owner->window()->frameGeometry().center());
        move(r.topLeft());
    }
    m_editor->setFocus();
}

bool TBefAfForm::eventFilter(QObject *watched, QEvent *event)
{
    // The editor would take Escape for itself; in this dialog it means Cancel.
    if (watched == m_editor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_completion->isVisible()) {
        reject();
        return true;
    }
    // Escape while the completion list is showing, and every other event, is handled as usual.
    return QDialog::eventFilter(watched, event);
}
