#pragma once
// Where the XML reader puts the fields of a document. The rules are kept
// apart from the document, so that the walk over the parsed document and a
// scan of the file's text, which sizes a document before it is parsed,
// place every field alike.

#include "framework/System.h"

#include <algorithm>

struct TXMLLayout {
    bool LevelToRow = false;
    long long C0 = 0, R0 = 0;  // the first field's column and the first record's row
    long long M = 0, N = 0;    // the largest column and row a field reached
    long long c = 0, r = 0;    // the next field's place, from (C0, R0)
    long long L = 1;           // the nodes of several children met in the record so far, plus one

    long long Col() const { return C0 + c; }
    long long Row() const { return R0 + r; }
    // The columns and rows the fields placed so far need, and whether they
    // pass a grid of MaxCols columns and MaxRows rows: the scan and the
    // walk over the parsed document judge a document by these alike.
    long long ColCount() const { return M + 1; }
    long long RowCount() const { return N + 1; }
    bool Passes(long long MaxCols, long long MaxRows) const { return ColCount() > MaxCols || RowCount() > MaxRows; }
    // Each child of the document element is a record. With LevelToRow the
    // first starts a row above the first unless its attributes make a row.
    void BeginRecord(bool First, bool HasAttributes) {
        c = 0;
        L = 1;
        if (LevelToRow && First && !HasAttributes) r = -1;
    }
    void EndRecord() {
        if (!LevelToRow) ++r;
    }
    // A field (an attribute, or a node of one child) goes at (Col(), Row()).
    void Field() {
        M = std::max(M, Col());
        N = std::max(N, Row());
        ++c;
    }
    // After a node's Count attributes: with LevelToRow a node with some
    // starts a row of its own, its children from column L on. True when it did.
    bool AttributesDone(std::size_t Count) {
        if (!LevelToRow || Count == 0) return false;
        ++r;
        c = L;
        return true;
    }
    // A node of several children, before them; with LevelToRow they start a
    // row unless the node's attributes did.
    void Branch(bool StartedRow) {
        if (LevelToRow && !StartedRow) {
            ++r;
            c = 0;
        }
        ++L;
    }
    // A node without children holds no field but takes its column.
    void Empty() { ++c; }
};

// The layout of the document in Bytes (a file's content, in any encoding
// the XML reader takes), found from its text without building its nodes.
// Stops once the fields placed need more than MaxCols columns or MaxRows
// rows (TXMLLayout::Passes). False when the scan cannot tell: the text is
// no document the reader parses, or holds what the scan does not follow (a
// document type with declarations of its own, a character 0); Layout then
// says nothing.
bool ScanXMLLayout(const ByteString& Bytes, TXMLLayout& Layout, long long MaxCols, long long MaxRows);
// The bytes of the document in Bytes that the reader reads: those before
// its first character 0 (a unit 0 in UTF-16), where its reading ends, or
// all of them.
std::size_t XMLDocumentBytes(const ByteString& Bytes);
