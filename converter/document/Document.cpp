/*
 * Keeps a document's properties as a linked queue, added at the tail and taken from the head. Each
 * node owns the next one, and `lastProperty` is a non-owning pointer to the tail.
 */
#include "converter/document/Document.h"

#include "converter/document/resultCodes.h"

namespace flatdoc {

void appendDocumentProperty(Document& document, std::unique_ptr<DocumentPropertyNode> node)
{
    DocumentPropertyNode* added = node.get();
    if (document.lastProperty)
        document.lastProperty->next = std::move(node);
    else
        document.properties = std::move(node);
    document.lastProperty = added;
}

int nextDocumentProperty(Document& document, DocumentProperty& property)
{
    if (!document.properties)
        return kFailed;  // no property left
    std::unique_ptr<DocumentPropertyNode> node = std::move(document.properties);
    document.properties = std::move(node->next);
    // The node taken was also the tail; keeping the pointer would make the next append write to a
    // freed node.
    if (!document.properties)
        document.lastProperty = nullptr;
    property.name = std::move(node->name);
    property.nameLength = node->nameLength;
    property.value = std::move(node->value);
    property.valueLength = node->valueLength;
    return 0;
}

}  // namespace flatdoc
