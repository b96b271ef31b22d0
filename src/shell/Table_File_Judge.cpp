/*
 * Holds the program's one judge in a function-local static; Set_Table_File_Judge replaces it, and
 * before that Judge_Table_File returns nothing.
 */
#include "shell/Table_File_Judge.h"

#include <utility>

namespace {

TTable_File_Judge& Judge() {
    static TTable_File_Judge judge;
    return judge;
}

}  // namespace

void Set_Table_File_Judge(TTable_File_Judge judge) { Judge() = std::move(judge); }

TRow_Check Judge_Table_File(TJudged_File file, const String& path) {
    if (!Judge()) return std::nullopt;
    return Judge()(file, path);
}
