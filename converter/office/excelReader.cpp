#include "converter/office/excelReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/document/utf8Text.h"
#include "converter/office/biffRecordSource.h"
#include "converter/office/biffRecords.h"
#include "converter/office/cfbHeader.h"
#include "converter/office/littleEndian.h"
#include "converter/office/summaryInformation.h"
#include "converter/office/workbookText.h"

namespace flatdoc {

namespace {

struct ExcelReaderState : ReaderState {
    explicit ExcelReaderState(bool decoding) : workbook(decoding) {}

    std::unique_ptr<biff::RecordSource> records;
    biff::WorkbookText workbook;
    bool streamEnded = false;
    bool wroteLine = false;
    bool cut = false;  // the text reached what the workbook's size allows
    std::string line;  // the row being handed out, when it is longer than a line
    std::size_t lineOffset = 0;
    std::uint64_t written = 0;      // bytes of text handed out
    std::uint64_t mostWritten = 0;  // what the workbook's size allows
};

// Cells show shared strings, and a string may be shown by every cell that names it: a workbook
// of a few kilobytes could name one long string millions of times. Real workbooks give a few
// bytes of text for each byte of their stream; the text stops far beyond that.
constexpr std::uint64_t kMostTextPerByte = 64;
constexpr std::uint64_t kTextAllowance = 1 << 20;

ExcelReaderState* stateOf(Document& document)
{
    return dynamic_cast<ExcelReaderState*>(document.readerState.get());
}

// A file that is one BIFF2 to BIFF4 worksheet begins with its BOF record.
bool beginsWithWorksheetBof(ByteStream& input)
{
    std::array<std::uint8_t, 4> header{};
    if (input.readAt(0, header.data(), header.size()) != header.size())
        return false;
    std::uint16_t type = readUint16(header, 0);
    std::uint16_t length = readUint16(header, 2);
    bool bof =
        type == biff::kBof2 || type == biff::kBof3 || type == biff::kBof4 || type == biff::kBof;
    return bof && length >= 4 && length <= 20;
}

// Takes records until a line is ready or the stream ends.
void readUntilLine(ExcelReaderState& state)
{
    biff::Record record;
    while (!state.workbook.hasLine() && !state.streamEnded && !state.workbook.encrypted()) {
        if (!state.records->next(record)) {
            state.streamEnded = true;
            state.workbook.finish();
            break;
        }
        state.workbook.take(record);
    }
}

// Copies the next piece of the row into the caller's line: the whole row, or as much of it as
// the line holds, cut between two characters.
int handOut(ExcelReaderState& state, char* line)
{
    std::size_t rest = state.line.size() - state.lineOffset;
    std::size_t count = rest;
    if (count > kExcelLineCapacity - 1)
        count = utf8BoundaryAtOrBefore(state.line.data() + state.lineOffset, rest,
                                       kExcelLineCapacity - 1);
    if (count == 0)
        count = std::min(rest, kExcelLineCapacity - 1);
    std::memcpy(line, state.line.data() + state.lineOffset, count);
    line[count] = 0;
    state.lineOffset += count;
    state.written += count + 1;  // and its line break
    return static_cast<int>(count);
}

}  // namespace

bool isExcelWorkbook(ByteStream& input)
{
    Document probe;
    probe.input = &input;
    if (!biff::RecordSource::openWorkbookStream(probe))
        return false;
    // A document or presentation with a workbook embedded in it holds its own stream too: it
    // is read as what it is.
    for (const char* name : {"WordDocument", "PowerPoint Document"}) {
        cfb::CompoundFileReader reader;
        reader.reportsMissingStream = false;
        std::array<std::uint8_t, cfb::kSectorSize> block{};
        std::int32_t blockLength = 0;
        std::uint32_t streamSize = 0;
        bool found = cfb::openCompoundStream(probe, reader, name, block.data(), blockLength,
                                             streamSize) == 0;
        cfb::freeCompoundFileReader(reader);
        if (found)
            return false;
    }
    return true;
}

int startExcelReader(Document& document)
{
    auto owned = std::make_unique<ExcelReaderState>(decodesCharacters(document));
    ExcelReaderState& state = *owned;
    if (!document.input)
        return kRefused;
    std::array<std::uint8_t, cfb::kSignature.size()> signature{};
    std::size_t length = document.input->readAt(0, signature.data(), signature.size());
    if (cfb::hasCompoundFileSignature(std::span(signature.data(), length))) {
        state.records = biff::RecordSource::openWorkbookStream(document);
        if (state.records)
            readSummaryInformation(document);
    } else if (beginsWithWorksheetBof(*document.input)) {
        state.records = biff::RecordSource::openPlainFile(document);
    }
    if (!state.records)
        return kWrongFormat;
    state.mostWritten =
        kMostTextPerByte * static_cast<std::uint64_t>(document.input->size()) + kTextAllowance;
    document.readerState = std::move(owned);
    return 0;
}

int readExcelLine(Document& document, char* line)
{
    line[0] = 0;
    ExcelReaderState* state = stateOf(document);
    if (!state)
        return kFailed;
    if (state->written > state->mostWritten) {
        if (!state->cut)
            std::fprintf(stderr, "%s : text cut at %llu times the workbook's size\n", document.path,
                         static_cast<unsigned long long>(kMostTextPerByte));
        state->cut = true;
        return kFailed;
    }
    if (state->lineOffset < state->line.size())
        return handOut(*state, line);
    readUntilLine(*state);
    if (state->workbook.encrypted()) {
        if (!document.noFallBack)
            reportEncryptedInput(document.path);
        document.noFallBack = true;
        return kFailed;
    }
    if (!state->workbook.hasLine()) {
        // A workbook without a cell of text is empty, not unreadable: it has no printable copy.
        if (!state->wroteLine && state->workbook.recognised())
            document.noFallBack = true;
        return kFailed;
    }
    state->wroteLine = true;
    state->line = state->workbook.takeLine();
    state->lineOffset = 0;
    return handOut(*state, line);
}

int closeExcelReader(Document& document)
{
    document.readerState.reset();
    return 0;
}

}  // namespace flatdoc
