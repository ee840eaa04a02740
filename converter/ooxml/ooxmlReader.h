#pragma once
// The reader of Word, Excel and PowerPoint documents of 2007 and later (Office Open XML
// packages), and of the compound file that wraps such a package when it is encrypted.

#include "converter/document/Document.h"

namespace flatdoc {

int startOfficeOpenXmlReader(Document& document);
int readOfficeOpenXmlLine(Document& document, char* line);
int closeOfficeOpenXmlReader(Document& document);

}  // namespace flatdoc
