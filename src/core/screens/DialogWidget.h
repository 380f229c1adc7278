#pragma once

#include "DialogItem.h"
#include "DialogKind.h"
#include "DialogOption.h"
#include "ScreenControl.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// TLinDialog: a widget of a dialog screen, one call of dialog, one shell function. The
// kind decides which of the optional properties it has.
class TLinDialog : public TScreenControl
{
public:
    static inline const QString DefaultDialogText = QStringLiteral("Dialog Text");
    static inline const QString DefaultTitle = QStringLiteral("Title");

    // A widget as made without a template: its own name as the back title,
    // the kind's default size.
    explicit TLinDialog(TDialogKind kind = TDialogKind::None, const QString &name = QString());
    // A widget of the kind named by className; null for a name of no widget class.
    static std::unique_ptr<TLinDialog> create(const QString &className, const QString &name = QString());

    QString className() const override { return info().className; }
    TDialogKind kind() const { return m_kind; }
    const TDialogKindInfo &info() const { return DialogKind::info(m_kind); }
    bool hasItems() const { return info().hasItems; }
    bool hasChecked() const { return info().hasChecked; }

    // The back title follows the name while they are equal, as a new
    // widget's caption does.
    void setName(const QString &name);

    QStringList DialogText;
    QString MainTitle; // also the preview's caption
    QString Title;
    QStringList PrintCode; // memory only: the last generated function
    QString FunctionName;

    // The options, by the options table: each holds its row's default until set.
    const QVariant &option(TDialogOptionId id) const { return m_options[size_t(id)]; }
    void setOption(TDialogOptionId id, const QVariant &value);
    bool flag(TDialogOptionId id) const { return option(id).toBool(); }
    int number(TDialogOptionId id) const { return option(id).toInt(); }
    QString text(TDialogOptionId id) const { return option(id).toString(); }
    QStringList lines(TDialogOptionId id) const { return option(id).toStringList(); }
    bool hasOption(TDialogOptionId id) const;
    // The variable the answer goes to: Variable unless blank; else "choice"
    // for the list kinds, as before, and the name in capitals for the others.
    QString answerVariable() const;

    // Parallel item lists (list kinds): entry i of each describes item i.
    QStringList Items;
    QStringList Items_id;
    QStringList SAction;
    QStringList RChecked; // "1": the item starts selected
    QStringList Depth;    // tree view: each item's depth, "0" for a root
    bool hasDepth() const { return m_kind == TDialogKind::TreeView; }

    // Form fields, in the order dialog reports their values.
    std::vector<TDialogField> Fields;
    bool hasFields() const { return info().answer == TDialogAnswer::Fields; }
    // The variable each field's value goes to: its Variable unless blank,
    // else its label made a shell name, else (a name taken already, or one
    // the shell itself uses) the widget's answer variable with "_" and the
    // field's number from 1. Parallel to Fields: empty for a field that
    // gives no value (a read-only field of a form or password form).
    QStringList fieldVariables() const;
    bool fieldAnswers(const TDialogField &field) const;
    // The fields as text lines and back, one line a field: what undo and
    // copies of a design item keep.
    static QStringList fieldLines(const std::vector<TDialogField> &fields);
    static std::vector<TDialogField> fieldsFromLines(const QStringList &lines);

    // Empty or made only of spaces and control characters.
    static bool isBlank(const QString &text);
    // The function's name: FunctionName unless blank, else the widget's name.
    QString functionName() const;
    // Why a stored value that the widget's code uses as a function or
    // variable name is none (FunctionName, Variable, a field's variable, or
    // the widget's name where it stands in for a blank one); empty when all
    // are shell names.
    QString nameProblem() const;

    // Text box: the file shown. Setting it loads the file's lines into
    // DialogText when the file exists, else empties DialogText.
    QString FileText() const { return m_fileText; }
    void setFileText(const QString &fileName);
    // Input box: the initial text.
    QString IniText;

    // The items as rows, and back: a missing entry of a shorter list counts
    // as empty.
    std::vector<TDialogItem> itemRows() const;
    void setItemRows(const std::vector<TDialogItem> &rows);

private:
    TDialogKind m_kind;
    QString m_fileText;
    std::array<QVariant, size_t(TDialogOptionId::Count)> m_options;
};
