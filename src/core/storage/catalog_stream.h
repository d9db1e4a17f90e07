// The catalog stream: the one serial form of catalog data (the content of a
// catalog file, of checkpoints and of the element clipboard). A list of
// length-prefixed strings and raw payload blocks, one node entry per tree
// node, ended by "#".
#pragma once

#include <QByteArray>
#include <functional>

namespace corvane {

class Catalog;

enum class StreamRange {
    Node = 0,   // the selected node with its attachments
    Branch = 1, // the selected node and everything below it
    Tree = 2,   // every node of the tree
};

// Writes the range around the selected node. Levels are the nodes' real
// levels; alias nodes are written as alias entries without attachments.
QByteArray writeCatalogStream(const Catalog& catalog, StreamRange range);

// Where a stream comes from. A catalog file must hold at least one element
// of its own: one with nothing but alias entries reads to nothing (aliases
// need their element), so it is an error rather than an empty success.
enum class StreamOrigin { Clipboard, File };

// Grafts a stream onto the tree at the selected node: the first element
// lands on that node, the rest follows by relative levels; chains and alias
// nodes are rebuilt. The whole stream is checked before anything changes:
// a damaged stream throws Error (what was wrong and at which byte) and leaves
// the tree and the table exactly as they were. Afterwards the node selected
// before is selected again (its parent when the read dropped it as an alias
// without target). Without a selection the first element becomes a new
// root-level node.
void readCatalogStream(Catalog& catalog, const QByteArray& stream, StreamOrigin origin = StreamOrigin::Clipboard);

// Writes the range like writeCatalogStream, but an alias node at the head of
// the range is written as the element it stands for, with its attachments:
// a file saved from an alias must not depend on a tree it leaves behind.
QByteArray writeCatalogStreamForFile(const Catalog& catalog, StreamRange range);

// Receives a stream piece by piece, in order.
using StreamSink = std::function<void(const char* data, qsizetype size)>;
// The same stream handed to sink in pieces of about a megabyte (a large
// payload in one piece of its own), so that a save never holds the whole
// stream next to the catalog.
void writeCatalogStreamForFile(const Catalog& catalog, StreamRange range, const StreamSink& sink);

} // namespace corvane
