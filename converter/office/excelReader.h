#pragma once
// The Excel reader: the hooks for documents of kind spreadsheet (Excel 2 to Excel 2003
// workbooks and worksheets).

#include "converter/document/Document.h"

namespace flatdoc {

inline constexpr std::size_t kExcelLineCapacity = 8192;

// True when `input` is a compound file that holds a workbook stream ("Workbook", or "Book" of
// Excel 5 and 95) and no Word or PowerPoint stream.
bool isExcelWorkbook(ByteStream& input);

int startExcelReader(Document& document);
int readExcelLine(Document& document, char* line);
int closeExcelReader(Document& document);

}  // namespace flatdoc
