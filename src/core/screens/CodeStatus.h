#pragma once

#include "GeneratedFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>

class TAnsiCodes;
class TLineBuffer;
class TMTableBox;
class TmPage;
class TProject;
struct TKeyWords;

// Whether the code in a screen box's page is what its stored design
// generates: current, out of date (the design changed after the code was
// made), or edited by hand since it was generated.
namespace CodeStatus {

struct TFunctionStatus {
    QString function;
    GeneratedFunctions::TState state = GeneratedFunctions::TState::Current;
    int line = 1; // where the function stands in its page, from 1
};

// The functions the box's design in page generates now (page is filled with
// the box's layout). codes: the text screens' code table, read when null.
// Raises TKrvError when the code cannot be generated.
QList<GeneratedFunctions::TFunction> Generate(const TProject &project, const TMTableBox &box, TmPage &page,
                                              const TKeyWords &keys, const TAnsiCodes *codes = nullptr);
// A function still as a new box's page has it (its header and the
// placeholder statement, never generated) is current: nothing was designed.
QList<TFunctionStatus> Compare(const TLineBuffer &page, const QList<GeneratedFunctions::TFunction> &functions,
                               const TKeyWords &keys);
// "BOX: code out of date with the design" once, and "FUNCTION edited by hand"
// for each such function; empty when all is current.
QStringList Notes(const QString &boxName, const QList<TFunctionStatus> &statuses);
// The box's layout as the project holds it, against its page. Raises
// TKrvError when the layout cannot be read whole or the code generated;
// empty for a box without a page.
QList<TFunctionStatus> OfBox(const TProject &project, const TMTableBox &box, const TKeyWords &keys,
                             const TAnsiCodes *codes = nullptr);

} // namespace CodeStatus
