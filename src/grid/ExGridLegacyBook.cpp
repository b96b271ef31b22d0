#include "grid/ExGridLegacyBook.h"

#include "grid/xls_reader/LegacyBookFormat.h"

#include "framework/Files.h"
#include "framework/HelperAnswer.h"
#include "framework/Process.h"
#include "framework/SysUtils.h"

namespace {

// An old workbook is at most a few megabytes; its cells as text stay far
// below this, and the library reads one in well under this time.
constexpr std::size_t kMaxOutput = 256u * 1024 * 1024;
constexpr int kTimeoutMs = 30000;
// The largest sheet of any workbook format.
constexpr std::uint32_t kMaxRow = 1048576, kMaxColumn = 16384;

[[noreturn]] void Incorrect() { throw Exception(u"Incorrect XLS file"); }


}  // namespace

namespace {

TLegacyBookData ReadLegacyBookAnswer(THelperAnswer& in) {
    using namespace LegacyBookFormat;
    TLegacyBookData d;
    for (;;) {
        const char tag = in.Tag();
        if (tag == EndTag) break;
        if (tag == SheetTag && d.Cells.empty()) {
            d.Sheets.push_back(in.Text());
        } else if (tag == CellTag && !d.Sheets.empty()) {
            const std::uint32_t row = in.Number(), col = in.Number();
            if (row < 1 || row > kMaxRow || col < 1 || col > kMaxColumn) Incorrect();
            d.Cells[{int(row), int(col)}] = in.Text();
        } else {
            Incorrect();
        }
    }
    if (!in.Empty() || d.Sheets.empty()) Incorrect();
    return d;
}

}  // namespace

TLegacyBookData ParseLegacyBookOutput(std::string_view Output) {
    THelperAnswer in(Output);
    try {
        return ReadLegacyBookAnswer(in);
    } catch (const THelperAnswer::TCut&) {
        Incorrect();
    }
}

String LegacyBookReaderIn(const String& Folder) {
    const String beside = PathJoin(Folder, u"xls_reader");
    if (!FileExists(beside))
        throw EOSError(u"The XLS file cannot be read: the helper xls_reader was not found beside the program (" +
                       beside + u")");
    return beside;
}

String LegacyBookReader() { return LegacyBookReaderIn(ExeDir()); }

TLegacyBookData ReadLegacyBook(const String& FileName, int Sheet, const TLegacyBookRun& Run) {
    std::vector<String> args{FileName};
    if (Sheet >= 0) args.push_back(IntToStr(Sheet));
    const TProgramOutput run =
        Run ? Run(args, kTimeoutMs, kMaxOutput) : RunForOutput(LegacyBookReader(), args, kTimeoutMs, kMaxOutput);
    // A sound workbook may be too large to read in the time or the room
    // allowed: the message names the limit rather than blame the file.
    if (run.TimedOut)
        throw Exception(u"The XLS file was not read: reading it took longer than " + IntToStr(kTimeoutMs / 1000) +
                        u" seconds");
    if (run.OutputTooLarge)
        throw Exception(u"The XLS file was not read: its cells come to more than " +
                        IntToStr(int(kMaxOutput >> 20)) + u" MiB");
    if (run.Stopped || run.ExitCode != 0) Incorrect();
    TLegacyBookData d = ParseLegacyBookOutput(run.Output);
    if (Sheet >= int(d.Sheets.size()) || (Sheet < 0 && !d.Cells.empty())) Incorrect();
    return d;
}
