#include <array>

#include "converter/epub/epubReader.h"
#include "converter/odf/odfReader.h"
#include "converter/office/excelReader.h"
#include "converter/office/powerPointReader.h"
#include "converter/ooxml/ooxmlReader.h"
#include "converter/office/wordReader.h"
#include "converter/pdf/pdfReader.h"
#include "converter/rtf/rtfReader.h"
#include "converter/program/readerHooks.h"

namespace flatdoc {

namespace {

constexpr std::array kReaders{
    ReaderHooks{DocumentKind::rtf, startRtfReader, readRtfLine, closeRtfReader, kLineBufferSize},
    // The Word reader writes into the caller's line, and ends even an empty line with a NUL: the
    // same line as its own buffer copied over a cleared one, without the copy.
    ReaderHooks{DocumentKind::word, startWordReader, readWordLine, closeWordReader,
                kWordLineCapacity},
    ReaderHooks{DocumentKind::powerPoint, startPowerPointReader, readPowerPointLine,
                closePowerPointReader, kPowerPointLineCapacity},
    ReaderHooks{DocumentKind::officeOpenXml, startOfficeOpenXmlReader, readOfficeOpenXmlLine,
                closeOfficeOpenXmlReader, kLineBufferSize},
    ReaderHooks{DocumentKind::openDocument, startOpenDocumentReader, readOpenDocumentLine,
                closeOpenDocumentReader, kLineBufferSize},
    ReaderHooks{DocumentKind::epub, startEpubReader, readEpubLine, closeEpubReader,
                kLineBufferSize},
    ReaderHooks{DocumentKind::spreadsheet, startExcelReader, readExcelLine, closeExcelReader,
                kExcelLineCapacity},
    ReaderHooks{DocumentKind::pdf, startPdfReader, readPdfLine, closePdfReader, kPdfLineCapacity},
};

}  // namespace

const ReaderHooks* findReaderHooks(DocumentKind kind)
{
    for (const ReaderHooks& hooks : kReaders)
        if (hooks.kind == kind)
            return &hooks;
    return nullptr;
}

}  // namespace flatdoc
