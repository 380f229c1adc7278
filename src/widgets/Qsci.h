#pragma once

// QScintilla's headers use the "signals" and "slots" keywords, which this
// program's build switches off (QT_NO_KEYWORDS): include them through here.
#ifndef signals
#define KORVALEN_QSCI_KEYWORDS
#define signals Q_SIGNALS
#define slots Q_SLOTS
#endif
#include <Qsci/qsciglobal.h>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#ifdef KORVALEN_QSCI_KEYWORDS
#undef signals
#undef slots
#undef KORVALEN_QSCI_KEYWORDS
#endif
