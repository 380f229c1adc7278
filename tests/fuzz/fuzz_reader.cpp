// libFuzzer entry over everything that reads a project file or ansi.ini:
// the profile layer, the project loader (with its link geometry), the screen
// and dialog layout readers, the code generators and the escape-code table.
// Failures the readers report (TKrvError) are expected; anything else (a
// crash, a sanitizer finding, a hang) is a fault.
#include "AnsiCodes.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "Settings.h"

#include <cstddef>
#include <cstdint>

namespace {

void readScreens(const TProfileFile &file, TProject &project, const TAnsiCodes &codes)
{
    const TKeyWords keys;
    for (const auto &box : project.boxes()) {
        if (!box->hasPage())
            continue;
        TmPage page;
        try {
            if (box->kind == TBoxKind::Screen) {
                ScreenLayout::ReadScreenLayout(file, box->name, page);
                ScreenCode::GenerateScreenCode(page, keys, codes);
                ScreenCode::PutScreenSource(project, box->name, page, keys);
            } else {
                DialogLayout::ReadDialogLayout(file, box->name, page);
                DialogCode::WriteDialogSource(project, box->name, page, keys);
            }
        } catch (const TKrvError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TProfileFile file(QStringLiteral("fuzz.krv"), bytes);
    // The same bytes as an escape-code table.
    TAnsiCodes codes;
    try {
        codes = TAnsiCodes::fromProfile(file);
    } catch (const TKrvError &) {
    }
    TProject project;
    try {
        ProjectFile::LoadProject(project, file);
    } catch (const TKrvError &) {
        return 0;
    }
    readScreens(file, project, codes);
    // The pages' texts as a save would pack them, without touching the disk.
    for (const TProjectPage &page : project.pages()) {
        if (page.editor)
            (void)page.editor->lines();
    }
    (void)file.toBytes();
    return 0;
}
