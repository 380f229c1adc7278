/*
 * Wraps a QCompleter over a QStringListModel as a completion popup for one QsciScintilla at a
 * time. attach makes this object the editor's event filter and hooks its character-added and
 * text-changed signals; detach undoes all of it. Every opening goes through open, which sets the
 * completer's prefix and shows the popup only if some item matches. refilter narrows the open list
 * as the user types, and accept replaces the word before the caret with the chosen item.
 * eventFilter takes the shortcut from the editor, and Escape, Enter, Tab and fill-up characters
 * from the popup.
 */
#include "CompletionProposal.h"

#include "Qsci.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringListModel>

TCompletionProposal::TCompletionProposal(QObject *parent)
    : QObject(parent)
    , m_completer(new QCompleter(this))
    , m_model(new QStringListModel(this))
{
    m_completer->setModel(m_model);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Case-insensitive starts-with matching: the prefix "pr" lists both "Print" and "printf".
    m_completer->setFilterMode(Qt::MatchStartsWith);
    m_completer->setMaxVisibleItems(VisibleLines);
    QPalette pal = m_completer->popup()->palette();
    pal.setColor(QPalette::Highlight, QColor(0x80, 0x80, 0x00)); // olive
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_completer->popup()->setPalette(pal);
    // Installed after the completer's own filter, so it sees keys first.
    m_completer->popup()->installEventFilter(this);
    // Clicking an item reaches accept through this signal; Enter and Tab are handled in
    // eventFilter instead.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &TCompletionProposal::accept);
    // Each typed "." restarts the single-shot timer, so the list opens DotDelay milliseconds after
    // the last one.
    m_dotTimer.setSingleShot(true);
    m_dotTimer.setInterval(DotDelay);
    connect(&m_dotTimer, &QTimer::timeout, this, [this] {
        // When the delay ends, the editor must still exist and hold focus; otherwise nothing
        // opens.
        if (m_editor && m_editor->hasFocus())
            showCompletion();
    });
}

void TCompletionProposal::setItems(const QStringList &items)
{
    m_model->setStringList(items);
}

QStringList TCompletionProposal::items() const
{
    return m_model->stringList();
}

void TCompletionProposal::attach(QsciScintilla *editor)
{
    // Attaching the same editor again is a no-op, so filters and connections are never doubled.
    if (editor == m_editor)
        return;
    // Detaching first keeps at most one editor filtered and connected.
    detach();
    if (!editor)
        return;
    m_editor = editor;
    m_completer->setWidget(editor);
    editor->installEventFilter(this);
    // The connection handles are kept so detach can cut exactly these connections.
    m_charAdded = connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
        if (ch == '.' && m_dotTrigger)
            m_dotTimer.start();
    });
    // The caret moves past typed text after the change is announced.
    m_textChanged = connect(editor, &QsciScintilla::textChanged, this,
                            [this] { QTimer::singleShot(0, this, &TCompletionProposal::refilter); });
}

void TCompletionProposal::detach()
{
    m_dotTimer.stop();
    m_completer->popup()->hide();
    // m_editor is a QPointer, so a destroyed editor reads as null here and is skipped.
    if (m_editor)
        m_editor->removeEventFilter(this);
    disconnect(m_charAdded);
    disconnect(m_textChanged);
    m_editor = nullptr;
}

QString TCompletionProposal::prefix() const
{
    if (!m_editor)
        return QString();
    const long pos = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // With onlyWordCharacters set, this stops at the first non-word character. With "foo.ba" and
    // the caret at 6, start is 4, so the prefix is "ba".
    const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    // If no word character is before the caret, the prefix is empty, and an empty prefix lists
    // every item.
    if (start >= pos)
        return QString();
    // One extra byte holds the zero that SCI_GETTEXTRANGE writes after the text; it is chopped off
    // next.
    QByteArray word(pos - start + 1, '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, pos, word.data());
    word.chop(1);
    return QString::fromUtf8(word);
}

bool TCompletionProposal::showCompletion()
{
    if (!m_editor)
        return false;
    const long pos = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The caret's pixel position in editor coordinates plus the line height form the rectangle the
    // popup opens below.
    const int x = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int h = int(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    return open(QRect(x, y, PopupWidth, h), prefix());
}

bool TCompletionProposal::showAt(const QPoint &globalPos, const QString &prefix)
{
    if (!m_editor)
        return false;
    // The completer shows its list below the rectangle it is given.
    const QPoint p = m_editor->mapFromGlobal(globalPos);
    // A 1-pixel rectangle ending just above the point puts the list's top edge at the point.
    return open(QRect(p.x(), p.y() - 1, PopupWidth, 1), prefix);
}

bool TCompletionProposal::open(const QRect &rect, const QString &prefix)
{
    m_completer->setCompletionPrefix(prefix);
    // With no match, an already open popup is hidden and the caller gets false.
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return false;
    }
    m_completer->complete(rect);
    // The first row is preselected so Enter or Tab accept it without arrow keys.
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    return true;
}

bool TCompletionProposal::isVisible() const
{
    return m_completer->popup()->isVisible();
}

QAbstractItemView *TCompletionProposal::popup() const
{
    return m_completer->popup();
}

void TCompletionProposal::refilter()
{
    // Typing only narrows an open list; it never opens one.
    if (!isVisible())
        return;
    // The prefix is recomputed at the caret. Deleting back past the word start gives an empty
    // prefix, which lists all items again.
    m_completer->setCompletionPrefix(prefix());
    if (m_completer->completionCount() == 0)
        m_completer->popup()->hide();
    else
        m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

void TCompletionProposal::accept(const QString &item)
{
    if (!m_editor)
        return;
    const long pos = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    // Only the word part from its start up to the caret is replaced; any text after the caret
    // stays.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, pos);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, item.toUtf8().constData());
}

bool TCompletionProposal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_editor) {
        // The whole key with its modifiers must match; the default is Ctrl+Space.
        if (QKeySequence(key->keyCombination()) == m_shortcut) {
            showCompletion();
            return true;
        }
        // All other editor keys pass on unchanged.
        return false;
    }
    if (watched == m_completer->popup() && isVisible()) {
        if (key->key() == Qt::Key_Escape) {
            m_completer->popup()->hide();
            return true;
        }
        const bool acceptKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                               || key->key() == Qt::Key_Tab;
        // Keypad is the only modifier allowed, so Shift+Tab or Ctrl+Enter pass on untouched.
        if (acceptKey && !(key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))) {
            // Left to the completer, the editor would take Enter as a new line.
            const QModelIndex current = m_completer->popup()->currentIndex();
            // With no current row, the popup just closes.
            if (current.isValid())
                accept(current.data().toString());
            m_completer->popup()->hide();
            return true;
        }
        const QString text = key->text();
        // A fill-up character accepts the item and is then typed after it. With "pri" and item
        // "printf", pressing "." leaves "printf.".
        if (text.size() == 1 && m_fillUps.contains(text.at(0))) {
            const QModelIndex current = m_completer->popup()->currentIndex();
            if (current.isValid())
                accept(current.data().toString());
            m_completer->popup()->hide();
            if (m_editor)
                QCoreApplication::sendEvent(m_editor, event);
            // Swallowed here because the character has already been forwarded to the editor.
            return true;
        }
    }
    // Other popup keys, such as arrows, reach the completer's own filter next.
    return false;
}
