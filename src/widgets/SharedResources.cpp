/*
 * Holds one shared set of dialogs, highlighters and completion objects for the windows. The first
 * TDataUnit built becomes the instance that instance() returns, and instance() builds one on
 * demand and has it deleted when the application object goes. Each dialog is made on its first
 * request and kept in a QPointer, so a request after a dialog's deletion builds a new one. The
 * three file dialogs share a start folder, which setInitialDirectory also pushes into those
 * already built.
 */
#include "SharedResources.h"

#include "AutoCorrect.h"
#include "CompletionProposal.h"
#include "FindDialog.h"
#include "Icons.h"
#include "Settings.h"
#include "ShellHighlighter.h"

#include "Qsci.h"
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {
// The object instance() returns; set by the first constructor and cleared by that object's
// destructor.
TDataUnit *g_instance = nullptr;
}

TDataUnit::TDataUnit(QObject *parent)
    : QObject(parent)
    , m_images(Icons::imageList())
    , m_shell(new TShellHighlighter(this))
    , m_cpp(new QsciLexerCPP(this))
    , m_completion(new TCompletionProposal(this))
    , m_autoComplete(new TCompletionProposal(this))
    , m_autoCorrect(new TAutoCorrect(this))
{
    // Only the first object registers itself; any later one leaves the instance unchanged.
    if (!g_instance)
        g_instance = this;
    // This completion object is never attached to an editor here; it gets its own Shift+Space
    // shortcut, fill-up characters and no dot trigger.
    m_autoComplete->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Space));
    m_autoComplete->setFillUps(QStringLiteral("()[]. "));
    m_autoComplete->setDotTrigger(false);
    // Loads the file's list at construction, so completion works before any settings dialog runs.
    loadCompletionList();
}

void TDataUnit::loadCompletionList()
{
    m_completion->setItems(Settings::LoadCompletionList(Settings::completionListPath()));
}

TDataUnit::~TDataUnit()
{
    // The dialogs have no parent widget.
    delete m_open;
    // The members are QPointers, so a dialog that has already been deleted reads as null here, and
    // deleting null does nothing.
    delete m_projectSave;
    delete m_textSave;
    delete m_folder;
    delete m_font;
    delete m_color;
    delete m_find;
    // A destroyed non-first object leaves the registered instance alone.
    if (g_instance == this)
        g_instance = nullptr;
}

TDataUnit *TDataUnit::instance()
{
    // The constructor registers the new object in g_instance, so the pointer from new is not
    // needed here.
    if (!g_instance) {
        new TDataUnit;
        // Gone before the application deletes its windows (the pop-ups).
        qAddPostRoutine([] { delete g_instance; });
    }
    return g_instance;
}

QFileDialog *TDataUnit::makeFileDialog(const QString &caption)
{
    // No parent, so the dialog is a top-level window, and the destructor must delete it.
    auto *d = new QFileDialog(nullptr, caption);
    // Qt's own dialog: the same on every desktop, and one the tests can answer.
    d->setOption(QFileDialog::DontUseNativeDialog);
    // An empty start folder leaves the dialog's default folder unchanged.
    if (!m_initialDir.isEmpty())
        d->setDirectory(m_initialDir);
    return d;
}

QFileDialog *TDataUnit::openDialog()
{
    // Built once and reused, so the folder and filter last chosen stay across uses.
    if (!m_open) {
        m_open = makeFileDialog(QStringLiteral("Open"));
        m_open->setAcceptMode(QFileDialog::AcceptOpen);
        m_open->setFileMode(QFileDialog::ExistingFile);
        m_open->setDefaultSuffix(QStringLiteral("krv"));
        m_open->setOption(QFileDialog::ReadOnly, false);
        m_open->setNameFilters({QStringLiteral("Korvalen Scripts (*.krv *.KRV)"), QStringLiteral("All Files (*)")});
    }
    return m_open;
}

QFileDialog *TDataUnit::projectSaveDialog()
{
    if (!m_projectSave) {
        m_projectSave = makeFileDialog(QStringLiteral("Save Project As"));
        m_projectSave->setAcceptMode(QFileDialog::AcceptSave);
        m_projectSave->setFileMode(QFileDialog::AnyFile);
        m_projectSave->setDefaultSuffix(QStringLiteral("krv"));
        m_projectSave->setNameFilters({QStringLiteral("Files (*.krv *.KRV)")});
    }
    return m_projectSave;
}

QFileDialog *TDataUnit::textSaveDialog()
{
    if (!m_textSave) {
        m_textSave = makeFileDialog(QStringLiteral("Save File"));
        m_textSave->setAcceptMode(QFileDialog::AcceptSave);
        m_textSave->setFileMode(QFileDialog::AnyFile);
        m_textSave->setNameFilters({QStringLiteral("Text File (*)")});
    }
    return m_textSave;
}

QFileDialog *TDataUnit::folderDialog()
{
    if (!m_folder) {
        m_folder = makeFileDialog(QStringLiteral("Generate Text File(s) Project"));
        m_folder->setFileMode(QFileDialog::Directory);
        m_folder->setOption(QFileDialog::ShowDirsOnly);
    }
    return m_folder;
}

QFontDialog *TDataUnit::fontDialog()
{
    if (!m_font) {
        m_font = new QFontDialog(nullptr);
        m_font->setOption(QFontDialog::DontUseNativeDialog);
    }
    return m_font;
}

QColorDialog *TDataUnit::colorDialog()
{
    if (!m_color) {
        m_color = new QColorDialog(nullptr);
        m_color->setOption(QColorDialog::DontUseNativeDialog);
    }
    return m_color;
}

TFindDialog *TDataUnit::findDialog()
{
    if (!m_find)
        m_find = new TFindDialog(nullptr);
    return m_find;
}

void TDataUnit::setInitialDirectory(const QString &dir)
{
    m_initialDir = dir;
    // The folder dialog is left out, so it keeps its own start folder.
    for (QFileDialog *d : {m_open.data(), m_projectSave.data(), m_textSave.data()}) {
        if (d)
            d->setDirectory(dir);
    }
}
