#pragma once

#include <QIcon>
#include <QList>

// The program's own small pictures, painted rather than shipped.
namespace Icons {

enum class TPicture {
    Arrow, New, Open, Close, Save, Print, Find,
    ScreenBox, DialogBox, FunctionBox,
    Label, ReadField,
    MenuDialog, CheckListDialog, RadioBoxDialog, TextBoxDialog, YesNoDialog, MsgDialog, InfoDialog,
    Project, Document, Mark,
};

QIcon icon(TPicture picture);
// A dialog widget kind's picture: its own drawing where it has one (named
// after the class without its "T"), else its glyph in a box.
QIcon dialogKindIcon(const QString &className, const QString &glyph);
QPixmap pixmap(TPicture picture, int size = 16);
// The shared image list: entry 17 is the project, 23 a function, 27 a screen.
QList<QIcon> imageList();

} // namespace Icons
