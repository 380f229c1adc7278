/*
 * Stores and loads the dialog widgets of one box in a project's profile file. The box's name list
 * is written and read through ScreenLayout, and each widget's keys go in the section boxName +
 * widget name. Before writing, StoreProblem checks every widget and the names are checked for
 * duplicates; only then are the keys written, into a copy of the file that replaces the caller's
 * file when all writes succeed. Reading reuses a page control of the same name or creates one from
 * the stored class name. A created widget joins the page only after it has been read without
 * error.
 */
#include "DialogLayout.h"

#include "GlobalUnit.h"
#include "KrvError.h"
#include "DialogWidget.h"
#include "DialogOption.h"
#include "ProfileFile.h"
#include "ProjectModel.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"

#include <QSet>

namespace DialogLayout {

namespace {

// Pairs a stored key with the TLinDialog list it holds, so reading and writing can loop over the
// item lists.
struct ListKey {
    const char *key;
    QStringList TLinDialog::*member;
};
// The loops take the first three entries, or four when the kind has checked states, so RChecked
// must stay last.
const ListKey kItemLists[] = {
    {"Items", &TLinDialog::Items},
    {"Items_id", &TLinDialog::Items_id},
    {"SAction", &TLinDialog::SAction},
    {"RChecked", &TLinDialog::RChecked},
};

// The keys are plain ASCII literals, so Latin-1 conversion keeps them as written.
QString key(const char *name) { return QLatin1String(name); }

// A form's fields: one packed list a column, entry i of each is field i.
struct FieldKey {
    // get turns a field's member into stored text; set parses that text back into the member.
    const char *key;
    QString (*get)(const TDialogField &);
    void (*set)(TDialogField &, const QString &);
};
// Flags are stored as "1" or "0"; the reader takes only exactly "1" as true.
QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
// FieldLabel must stay first, because readWidget takes entry 0 as the column that decides the
// field count. The number setters use toInt, so text that is not a number reads as 0.
const FieldKey kFieldLists[] = {
    {"FieldLabel", [](const TDialogField &f) { return f.label; }, [](TDialogField &f, const QString &v) { f.label = v; }},
    {"FieldRow", [](const TDialogField &f) { return QString::number(f.row); },
     [](TDialogField &f, const QString &v) { f.row = v.toInt(); }},
    {"FieldColumn", [](const TDialogField &f) { return QString::number(f.column); },
     [](TDialogField &f, const QString &v) { f.column = v.toInt(); }},
    {"FieldLength", [](const TDialogField &f) { return QString::number(f.length); },
     [](TDialogField &f, const QString &v) { f.length = v.toInt(); }},
    {"FieldInputLength", [](const TDialogField &f) { return QString::number(f.inputLength); },
     [](TDialogField &f, const QString &v) { f.inputLength = v.toInt(); }},
    {"FieldValue", [](const TDialogField &f) { return f.value; }, [](TDialogField &f, const QString &v) { f.value = v; }},
    {"FieldHidden", [](const TDialogField &f) { return flagText(f.hidden); },
     [](TDialogField &f, const QString &v) { f.hidden = v == QLatin1String("1"); }},
    {"FieldReadOnly", [](const TDialogField &f) { return flagText(f.readOnly); },
     [](TDialogField &f, const QString &v) { f.readOnly = v == QLatin1String("1"); }},
    {"FieldVariable", [](const TDialogField &f) { return f.variable; },
     [](TDialogField &f, const QString &v) { f.variable = v; }},
};

} // namespace

// Returns a description of the first thing a project file could not hold, or an empty string. It
// checks in this order: the name, the cell geometry, the plain texts, the line lists, the form
// fields, then the options.
QString StoreProblem(const TLinDialog &w)
{
    const QString name = GlobalUnit::UnstorableIn(w.Name, false);
    if (w.Name.isEmpty() || !name.isEmpty())
        return w.Name.isEmpty() ? QStringLiteral("a widget has no name") : QStringLiteral("its name holds ") + name;
    // CheckCells throws for a value out of range; its message becomes the result here rather than
    // an exception.
    try {
        ScreenLayout::CheckCells(QStringLiteral("Left"), w.Left, true);
        ScreenLayout::CheckCells(QStringLiteral("Top"), w.Top, false);
        ScreenLayout::CheckCells(QStringLiteral("Width"), w.Width, true);
        ScreenLayout::CheckCells(QStringLiteral("Height"), w.Height, false);
    } catch (const TKrvError &e) {
        return e.message();
    }
    auto cannot = [](const QString &what, const QString &key) {
        return QStringLiteral("its %1 holds %2, which a project file cannot store").arg(key, what);
    };
    const std::pair<const char *, QString> texts[] = {
        {"MainTitle", w.MainTitle}, {"Title", w.Title},       {"FunctionName", w.FunctionName},
        {"IniText", w.IniText},     {"FileText", w.FileText()},
    };
    for (const auto &[k, value] : texts) {
        const QString what = GlobalUnit::UnstorableIn(value, false);
        if (!what.isEmpty())
            return cannot(what, key(k));
    }
    // UnstorableIn sets line to the offending line. The lambda captures it by reference, so one
    // variable serves every list check.
    int line = 0;
    auto listProblem = [&](const QStringList &lines, const QString &k) {
        const QString what = GlobalUnit::UnstorableIn(lines, &line);
        return what.isEmpty() ? QString()
                              : QStringLiteral("line %1 of its %2 holds %3, which a project file cannot store")
                                    .arg(line)
                                    .arg(k, what);
    };
    const std::pair<const char *, const QStringList *> lists[] = {
        {"DialogText", &w.DialogText}, {"Items", &w.Items},       {"Items_id", &w.Items_id},
        {"SAction", &w.SAction},       {"RChecked", &w.RChecked}, {"Depth", &w.Depth},
    };
    for (const auto &[k, lines] : lists) {
        const QString problem = listProblem(*lines, key(k));
        if (!problem.isEmpty())
            return problem;
    }
    // Checks fields column by column, the same way writeWidget packs them.
    for (const FieldKey &k : kFieldLists) {
        QStringList column;
        for (const TDialogField &f : w.Fields)
            column << k.get(f);
        const QString problem = listProblem(column, key(k.key));
        if (!problem.isEmpty())
            return problem;
    }
    // Only Lines, Text and Words options hold free text; Flag and Number values are written as
    // numbers and need no check.
    for (const TDialogOptionInfo *o : DialogOption::storedOrder()) {
        QString problem;
        if (o->type == TDialogOptionType::Lines) {
            problem = listProblem(w.lines(o->id), key(o->key));
        } else if (o->type == TDialogOptionType::Text || o->type == TDialogOptionType::Words) {
            const QString what = GlobalUnit::UnstorableIn(w.option(o->id).toString(), false);
            problem = what.isEmpty() ? QString() : cannot(what, key(o->key));
        }
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

namespace {

// The options in stored order. The older keys are always written; a newer
// one only when it differs from its default or stands in the file already,
// so a file that never used it stays as it was.
void writeOptions(TProfileFile &f, const QString &s, const TLinDialog &w)
{
    // An option that is not stored always is skipped only when it is at its default and its key is
    // absent. A key already in the file is rewritten even at the default, so an old value cannot
    // stay behind.
    for (const TDialogOptionInfo *o : DialogOption::storedOrder()) {
        const QString k = key(o->key);
        const QVariant &v = w.option(o->id);
        if (!o->storedAlways && v == o->defaultValue && !f.valueExists(s, k))
            continue;
        switch (o->type) {
        case TDialogOptionType::Flag:
            f.writeBool(s, k, v.toBool());
            break;
        case TDialogOptionType::Number:
            f.writeInteger(s, k, v.toInt());
            break;
        case TDialogOptionType::Text:
        case TDialogOptionType::Words:
            f.writeString(s, k, v.toString());
            break;
        case TDialogOptionType::Lines:
            // A list option goes into one packed string under its key.
            f.writeString(s, k, GlobalUnit::PackLines(v.toStringList()));
            break;
        }
    }
}

// A missing key means the default.
void readOptions(const TProfileFile &f, const QString &s, TLinDialog &w)
{
    // Missing Flag, Number and Text keys read as the option's default. A missing Lines key gives
    // an empty list, and a present one is unpacked.
    for (const TDialogOptionInfo *o : DialogOption::storedOrder()) {
        const QString k = key(o->key);
        switch (o->type) {
        case TDialogOptionType::Flag:
            w.setOption(o->id, f.readBool(s, k, o->defaultValue.toBool()));
            break;
        case TDialogOptionType::Number:
            w.setOption(o->id, f.readInteger(s, k, o->defaultValue.toInt()));
            break;
        case TDialogOptionType::Text:
        case TDialogOptionType::Words:
            w.setOption(o->id, f.readString(s, k, o->defaultValue.toString()));
            break;
        case TDialogOptionType::Lines:
            w.setOption(o->id, f.valueExists(s, k) ? GlobalUnit::UnpackLines(f.readString(s, k, QString()))
                                                   : QStringList());
            break;
        }
    }
}

void writeWidget(TProfileFile &f, const QString &s, const TLinDialog &w)
{
    // The options come first, then the keys every widget has. ClassParent and NameParent come from
    // TmPage's constants, not from the widget.
    writeOptions(f, s, w);
    f.writeString(s, QStringLiteral("MainTitle"), w.MainTitle);
    f.writeString(s, QStringLiteral("Title"), w.Title);
    f.writeString(s, QStringLiteral("FunctionName"), w.FunctionName);
    f.writeInteger(s, QStringLiteral("Left"), w.Left);
    f.writeInteger(s, QStringLiteral("Top"), w.Top);
    f.writeInteger(s, QStringLiteral("Width"), w.Width);
    f.writeInteger(s, QStringLiteral("Height"), w.Height);
    f.writeString(s, QStringLiteral("ClassName"), w.className());
    f.writeString(s, QStringLiteral("ClassParent"), TmPage::ClassName);
    f.writeString(s, QStringLiteral("NameParent"), TmPage::PageName);
    f.writeInteger(s, QStringLiteral("Tag"), w.Tag);
    f.writeString(s, QStringLiteral("DialogText"), GlobalUnit::PackLines(w.DialogText));

    // The branches exclude each other: items, else fields, else IniText, else FileText. A kind
    // with none of these stores only the common keys.
    if (w.hasItems()) {
        // One pass over Items: the other lists are written over its range.
        const int lists = w.hasChecked() ? 4 : 3;
        QStringList packed[4];
        // Items decides the length, and value(i) gives an empty string past a list's end. For
        // example, with 3 items and 2 actions, SAction is written with a third, empty entry;
        // entries beyond the item count are dropped.
        for (qsizetype i = 0; i < w.Items.size(); ++i) {
            for (int l = 0; l < lists; ++l)
                packed[l] << (w.*(kItemLists[l].member)).value(i);
        }
        for (int l = 0; l < lists; ++l) {
            f.writeString(s, key(kItemLists[l].key), GlobalUnit::PackLines(packed[l]));
        }
        if (w.hasDepth()) {
            QStringList depth;
            // A missing or non-numeric depth becomes 0, a root, so the stored list always holds
            // numbers.
            for (qsizetype i = 0; i < w.Items.size(); ++i)
                depth << QString::number(w.Depth.value(i).toInt());
            f.writeString(s, QStringLiteral("Depth"), GlobalUnit::PackLines(depth));
        }
    } else if (w.hasFields()) {
        for (const FieldKey &k : kFieldLists) {
            QStringList column;
            for (const TDialogField &field : w.Fields)
                column << k.get(field);
            f.writeString(s, key(k.key), GlobalUnit::PackLines(column));
        }
    } else if (w.info().hasIniText) {
        f.writeString(s, QStringLiteral("IniText"), w.IniText);
    } else if (w.info().hasFileText) {
        f.writeString(s, QStringLiteral("FileText"), w.FileText());
    }
}

// Every key writeWidget writes whatever the widget holds.
QStringList writtenKeys(const TLinDialog &w)
{
    // Must follow writeWidget branch for branch, because ReadDialogLayout demands these keys on a
    // strict read. Options not stored always are left out, since their keys may be absent.
    QStringList keys;
    for (const TDialogOptionInfo *o : DialogOption::storedOrder()) {
        if (o->storedAlways)
            keys << key(o->key);
    }
    for (const char *k : {"MainTitle", "Title", "FunctionName", "Left", "Top", "Width", "Height", "ClassName",
                          "ClassParent", "NameParent", "Tag", "DialogText"})
        keys << key(k);
    if (w.hasItems()) {
        for (int l = 0; l < (w.hasChecked() ? 4 : 3); ++l)
            keys << key(kItemLists[l].key);
        if (w.hasDepth())
            keys << QStringLiteral("Depth");
    } else if (w.hasFields()) {
        for (const FieldKey &k : kFieldLists)
            keys << key(k.key);
    } else if (w.info().hasIniText) {
        keys << QStringLiteral("IniText");
    } else if (w.info().hasFileText) {
        keys << QStringLiteral("FileText");
    }
    return keys;
}

// A missing key reads as one empty line; a value without byte 01 as none.
QStringList readPacked(const TProfileFile &f, const QString &s, const QString &k)
{
    return GlobalUnit::UnpackLines(f.readString(s, k, QString(GlobalUnit::PackSeparator)));
}

void readWidget(const TProfileFile &f, const QString &s, TLinDialog &w)
{
    // Geometry is read and range-checked before anything else, so a bad cell value throws before
    // the widget's other members change.
    w.Left = f.readInteger(s, QStringLiteral("Left"), 0);
    w.Top = f.readInteger(s, QStringLiteral("Top"), 0);
    w.Width = f.readInteger(s, QStringLiteral("Width"), 65);
    w.Height = f.readInteger(s, QStringLiteral("Height"), 65);
    ScreenLayout::CheckCells(QStringLiteral("Left"), w.Left, true);
    ScreenLayout::CheckCells(QStringLiteral("Top"), w.Top, false);
    ScreenLayout::CheckCells(QStringLiteral("Width"), w.Width, true);
    ScreenLayout::CheckCells(QStringLiteral("Height"), w.Height, false);
    w.Tag = f.readInteger(s, QStringLiteral("Tag"), 0);
    readOptions(f, s, w);
    w.MainTitle = f.readString(s, QStringLiteral("MainTitle"), QString());
    w.Title = f.readString(s, QStringLiteral("Title"), QString());
    // A widget stored without a function name gets "Function".
    w.FunctionName = f.readString(s, QStringLiteral("FunctionName"), QStringLiteral("Function"));
    w.DialogText = readPacked(f, s, QStringLiteral("DialogText"));

    if (w.hasItems()) {
        // Reads the same three or four lists that writeWidget writes for this kind.
        const int lists = w.hasChecked() ? 4 : 3;
        for (int l = 0; l < lists; ++l)
            (w.*(kItemLists[l].member)) << readPacked(f, s, key(kItemLists[l].key));
        // A missing depth is a root.
        if (w.hasDepth())
            w.Depth = GlobalUnit::UnpackLines(f.readString(s, QStringLiteral("Depth"), QString()));
    } else if (w.hasFields()) {
        // The labels decide how many fields there are; a missing entry of
        // another column keeps the field's default.
        w.Fields.clear();
        // The label column is read first to fix the field count.
        const QStringList labels = GlobalUnit::UnpackLines(f.readString(s, key(kFieldLists[0].key), QString()));
        // New entries take TDialogField's defaults, which stand where a column has no entry.
        w.Fields.resize(size_t(labels.size()));
        for (const FieldKey &k : kFieldLists) {
            const QStringList column = GlobalUnit::UnpackLines(f.readString(s, key(k.key), QString()));
            // For example, with 3 labels and a FieldRow column of two entries, field 3 keeps row
            // 1; a column entry beyond the third label is ignored.
            for (qsizetype i = 0; i < labels.size() && i < column.size(); ++i)
                k.set(w.Fields[size_t(i)], column[i]);
        }
    } else if (w.info().hasIniText) {
        w.IniText = f.readString(s, QStringLiteral("IniText"), QString());
    } else if (w.info().hasFileText) {
        w.setFileText(f.readString(s, QStringLiteral("FileText"), QString()));
    }
    // A value that would stand in the code as a name and is none is never
    // taken: it could hold code.
    const QString names = w.nameProblem();
    if (!names.isEmpty())
        throw TKrvError(names);
}

} // namespace

// Opens the file for saving, writes through the other overload, and commits only when that
// succeeds. A message already starting with CannotWriteConfig is passed on unchanged so it is not
// wrapped twice.
void SaveDialogLayout(const QString &projectFile, const QString &boxName, const TmPage &page)
{
    try {
        TProfileFile f(projectFile, TProfileFile::ReadToSave);
        SaveDialogLayout(f, boxName, page);
        f.commit();
    } catch (const TKrvError &e) {
        // The message names the file on disk and the box, and says why.
        throw TKrvError(e.message().startsWith(ScreenLayout::CannotWriteConfig)
                            ? e.message()
                            : ScreenLayout::CannotWriteConfigOf(projectFile, boxName, e.message()));
    }
}

// All widgets are checked before anything is written. For example, widgets "A", "B", "A" fail at
// the third with "the name is used twice", and the file is left unchanged.
void SaveDialogLayout(TProfileFile &file, const QString &boxName, const TmPage &page)
{
    const std::vector<TLinDialog *> widgets = page.widgets();
    QSet<QString> names;
    for (const TLinDialog *w : widgets) {
        QString bad = StoreProblem(*w);
        // The reader would take a second widget of one name for the first.
        if (bad.isEmpty() && names.contains(w->Name))
            bad = QStringLiteral("the name is used twice");
        names.insert(w->Name);
        if (!bad.isEmpty())
            throw TKrvError(ScreenLayout::CannotWriteConfigOf(
                file.fileName(), boxName, QStringLiteral("widget %1: %2").arg(TKrvError::clip(w->Name), bad)));
    }
    // Into a copy first: a layout is stored whole or not at all.
    TProfileFile f = file;
    try {
        QStringList list;
        for (const TLinDialog *w : widgets)
            list << w->Name;
        // The names are stored in page order, then each widget in its own section, boxName + Name.
        ScreenLayout::WriteNames(f, boxName, list);
        for (const TLinDialog *w : widgets)
            writeWidget(f, boxName + w->Name, *w);
    } catch (const TKrvError &e) {
        throw TKrvError(ScreenLayout::CannotWriteConfigOf(file.fileName(), boxName, e.message()));
    }
    file = std::move(f);
}

// With defaults set, the names come from StoredNames and missing keys are allowed; otherwise
// CheckedNames is used and every key writeWidget writes must be present.
void ReadDialogLayout(const TProfileFile &f, const QString &boxName, TmPage &page, bool defaults)
{
    // A created widget is added to present as well, so a later entry of the same name reuses it.
    QHash<QString, TScreenControl *> present = ScreenLayout::ControlsByName(page);
    for (const QString &name : defaults ? ScreenLayout::StoredNames(f, boxName) : ScreenLayout::CheckedNames(f, boxName)) {
        const QString section = boxName + name;
        // A section with no ClassName is read as the plain TLinDialog.
        const QString cls = f.readString(section, QStringLiteral("ClassName"), DialogKind::BaseClassName);
        auto error = [&](const QString &reason) {
            return TKrvError(ScreenLayout::LayoutError(f.fileName(), boxName, name, reason));
        };
        std::unique_ptr<TLinDialog> made;
        TLinDialog *w = nullptr;
        // A page control of this name is reused only if it is a TLinDialog of exactly the stored
        // class.
        if (TScreenControl *found = present.value(name)) {
            w = dynamic_cast<TLinDialog *>(found);
            if (!w || w->className() != cls)
                throw error(QStringLiteral("it is not a %1").arg(TKrvError::clip(cls)));
        } else {
            // An empty result means the class name belongs to no dialog widget.
            made = TLinDialog::create(cls, name);
            if (!made)
                throw error(QStringLiteral("Unknown class name %1").arg(TKrvError::clip(cls)));
            w = made.get();
        }
        // writtenKeys comes from the widget's kind, so the required keys match what a save of this
        // class would write.
        if (!defaults)
            ScreenLayout::RequireWhole(f, boxName, name, section, writtenKeys(*w));
        try {
            readWidget(f, section, *w);
        } catch (const TKrvError &e) {
            throw error(e.message());
        }
        // Joins the page only once read whole: a refused widget is never shown or run.
        if (made)
            present.insert(name, page.add(std::move(made)));
    }
}

void LoadDialogLayout(const QString &projectFile, const QString &boxName, TmPage &page, bool defaults)
{
    // Opened for reading only; nothing is written back.
    const TProfileFile f(projectFile);
    ReadDialogLayout(f, boxName, page, defaults);
}

void ReadBoxLayout(const TProfileFile &file, TBoxKind kind, const QString &boxName, TmPage &page)
{
    // Screen boxes have their own layout reader; every other box kind is read as dialog widgets.
    if (kind == TBoxKind::Screen)
        ScreenLayout::ReadScreenLayout(file, boxName, page);
    else
        ReadDialogLayout(file, boxName, page);
}

} // namespace DialogLayout
