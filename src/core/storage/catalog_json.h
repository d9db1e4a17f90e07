// The catalog of a decoded stream as JSON, for corvane-cli dump: one object
// per tree node in absolute order (what opening the stream into a new
// catalog would show), each with its level, alias flag and attachments.
// Written node by node into a sink, so memory stays near the size of the
// stream itself however large the catalog is.
#pragma once

#include <QByteArray>
#include <functional>

namespace corvane {

// Receives the JSON text in pieces of about a megabyte, in order.
using JsonSink = std::function<void(const QByteArray& piece)>;

// The whole stream is checked before the first piece is written: a damaged
// stream throws Error and writes nothing. A stream without an element of its
// own is such an error, as it is for a catalog file. The layout is the one
// of QJsonDocument::Indented with keys in sorted order; ids and refids are
// written as exact integers.
void writeCatalogJson(const QByteArray& stream, const JsonSink& sink);

} // namespace corvane
