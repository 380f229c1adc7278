#include "ScreenCommands.h"

#include "DialogCode.h"
#include "DialogLayout.h"
#include "KrvError.h"
#include "DialogWidget.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenGeometry.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

#include <QFileInfo>

namespace {

bool isScreenBox(const TMTableBox &box)
{
    return box.kind == TBoxKind::Screen || box.kind == TBoxKind::ScreenDialog;
}

// The box's stored layout as its designer window would load it; a reading
// error leaves what was read so far and is returned as text.
QString loadLayout(const TProject &project, const TMTableBox &box, TmPage &page)
{
    if (box.kind == TBoxKind::Screen) {
        if (!ScreenLayout::LoadScreenLayout(project.projectPath, box.name, page))
            return QStringLiteral("the screen sections of %1 could not be read whole").arg(box.name);
        return QString();
    }
    try {
        DialogLayout::LoadDialogLayout(project.projectPath, box.name, page);
    } catch (const TKrvError &e) {
        return e.message();
    }
    return QString();
}

std::vector<const TMTableBox *> chosenBoxes(const TProject &project, const QStringList &names)
{
    std::vector<const TMTableBox *> boxes;
    if (names.isEmpty()) {
        for (const auto &b : project.boxes()) {
            if (isScreenBox(*b))
                boxes.push_back(b.get());
        }
        return boxes;
    }
    for (const QString &name : names) {
        const TMTableBox *b = project.findBox(name);
        if (!b || !isScreenBox(*b))
            throw TKrvError(QStringLiteral("ERROR: %1 is not a Screen or DialogScreen box of project file: %2")
                                .arg(name, project.projectPath));
        boxes.push_back(b);
    }
    return boxes;
}

int cmdRegen(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const QString path = Cli::absolutePath(args[0]);
    if (!QFileInfo::exists(path))
        throw TKrvError(ProjectFile::CannotLoad + path);
    TProject project;
    const TKeyWords &keys = Settings::program().keys;
    ProjectFile::OpenProject(project, path, TOpenMode::Project, keys);
    const std::vector<const TMTableBox *> boxes = chosenBoxes(project, args.mid(1));

    bool failed = false;
    for (const TMTableBox *box : boxes) {
        TmPage page;
        const QString problem = loadLayout(project, *box, page);
        if (!problem.isEmpty())
            err << "korvalen-cli regen: warning: " << problem << Qt::endl;
        if (!project.findPage(box->name + ProjectNames::PageSuffix)) {
            err << "korvalen-cli regen: warning: " << box->name << " has no page" << Qt::endl;
            continue;
        }
        const bool dialog = box->kind == TBoxKind::ScreenDialog;
        const QStringList messages = dialog ? DialogCode::WriteDialogSource(project, box->name, page, keys)
                                            : ScreenCode::WriteScreenSource(project, box->name, page, keys);
        for (const QString &m : messages)
            err << m << Qt::endl;
        failed = failed || !messages.isEmpty();
        out << box->name << '\t' << page.count() << (dialog ? " widgets\t" : " elements\t");
        if (dialog)
            out << page.Comments.size() << " functions" << Qt::endl;
        else
            out << page.PageCode.size() << " lines" << Qt::endl;
    }
    ProjectFile::SaveProject(project);
    return failed ? 1 : 0;
}

QString position(const TScreenControl &c)
{
    return QStringLiteral("row %1\tcolumn %2").arg(ScreenGeometry::rows(c.Top)).arg(ScreenGeometry::column(c.Left));
}

void listText(const TmText &t, QTextStream &out)
{
    const QString kind = t.isLabel()       ? QStringLiteral("label")
                         : t.isReadField() ? QStringLiteral("read field")
                                           : QStringLiteral("tag %1").arg(t.Tag);
    out << "    " << t.Name << '\t' << kind << '\t' << position(t) << "\t\"" << t.Caption << '"' << Qt::endl;
}

void listWidget(const TLinDialog &w, QTextStream &out)
{
    out << "    " << w.Name << '\t' << w.className() << '\t' << position(w) << "\t\"" << w.Title << '"';
    if (DialogKind::generatesCode(w.kind()))
        out << '\t' << w.functionName() << "( )";
    if (w.hasItems())
        out << '\t' << w.Items.size() << " items";
    out << Qt::endl;
}

} // namespace

namespace Cli {

QString loadScreenLayout(const TProject &project, const TMTableBox &box, TmPage &page)
{
    return loadLayout(project, box, page);
}

void listScreens(const TProject &project, QTextStream &out)
{
    out << "Screens:" << Qt::endl;
    for (const auto &b : project.boxes()) {
        if (!isScreenBox(*b))
            continue;
        TmPage page;
        const QString problem = loadLayout(project, *b, page);
        const bool dialog = b->kind == TBoxKind::ScreenDialog;
        out << "  " << b->name << '\t' << BoxClass::name(b->kind) << '\t' << page.count()
            << (dialog ? " widgets" : " elements");
        if (!problem.isEmpty())
            out << "\t(" << problem << ')';
        out << Qt::endl;
        for (const TmText *t : page.texts())
            listText(*t, out);
        for (const TLinDialog *w : page.widgets())
            listWidget(*w, out);
    }
}

std::vector<TCliCommand> screenCommands()
{
    return {
        {QStringLiteral("regen"), QStringLiteral("regen PROJECT [BOX]..."),
         QStringLiteral("Rebuild the code of every Screen and DialogScreen box (or of the boxes named) from its "
                        "stored layout into the box's page, as the designer does on \"Write changes ?\" OK, "
                        "then save the project. Prints each box with its element or widget count."),
         cmdRegen},
    };
}

} // namespace Cli
