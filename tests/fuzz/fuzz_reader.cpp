// libFuzzer entry over everything that reads a project file or ansi.ini:
// the profile layer, the project loader (with its link geometry), the screen
// and dialog layout readers, the code generators and the escape-code table;
// regen's path (a damaged or oversized layout refused, the others' code put
// into their pages) and preview's reading path (the project opened from the
// file read once, the caption checks, the box's code generated into a copy
// of its page).
// Failures the readers report (TKrvError) are expected; anything else (a
// crash, a sanitizer finding, a hang) is a fault.
#include "AnsiCodes.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "PageCaption.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScriptAssembly.h"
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
            DialogLayout::ReadBoxLayout(file, box->kind, box->name, page);
        } catch (const TKrvError &) {
            // Refused as regen refuses it; preview goes on with what was read.
            continue;
        }
        // As regen: a page too big is refused before any code is made.
        if (!ScreenLayout::SizeProblem(file.fileName(), box->name, page).isEmpty())
            continue;
        if (box->kind == TBoxKind::Screen) {
            ScreenCode::GenerateScreenCode(page, keys, codes);
            ScreenCode::PutScreenSource(project, box->name, page, keys);
        } else {
            DialogCode::WriteDialogSource(project, box->name, page, keys);
        }
    }
}

// Preview's reading: the caption checks of its box and the code put into a
// copy of the page (the files it would write are left out).
void previewScreens(const TProfileFile &file, const TProject &project, const TAnsiCodes &codes)
{
    const TKeyWords keys;
    (void)PageCaption::Problems(project);
    for (const auto &box : project.boxes()) {
        if (!box->hasPage())
            continue;
        try {
            PageCaption::Require(project, box->name);
            (void)PageCaption::JoinToFolder(QStringLiteral("preview"), box->title);
        } catch (const TKrvError &) {
            continue;
        }
        TmPage page;
        try {
            DialogLayout::ReadBoxLayout(file, box->kind, box->name, page);
        } catch (const TKrvError &) {
        }
        TMemoryLineBuffer copy;
        if (box->kind == TBoxKind::Screen) {
            ScreenCode::GenerateScreenCode(page, keys, codes);
            ScriptAssembly::UpdateScreenFunction(copy, box->title, page.PageCode, keys);
        } else {
            DialogCode::GenerateDialogCode(page, keys);
            ScriptAssembly::UpdateDialogFunctions(copy, page.PageCode, page.Comments, keys);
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
        ProjectFile::OpenProject(project, file);
    } catch (const TKrvError &) {
        return 0;
    }
    previewScreens(file, project, codes);
    readScreens(file, project, codes);
    // The pages' texts as a save would pack them, without touching the disk.
    for (const TProjectPage &page : project.pages()) {
        if (page.editor)
            (void)page.editor->lines();
    }
    (void)file.toBytes();
    return 0;
}
