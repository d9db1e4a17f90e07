// The run-length code of catalog files: a repeated byte pair marks a run and
// is followed by count bytes. Encoder and decoder keep their state between
// calls, so content can be fed in blocks of any size.
#pragma once

#include <QByteArray>
#include <limits>

namespace corvane {

class RunLengthEncoder
{
public:
    void feed(const char* data, qsizetype size, QByteArray& out);
    // Closes a run that ends the content.
    void finish(QByteArray& out);

private:
    int counter_ = -1; // -1: nothing seen yet
    unsigned char previous_ = 0;
};

class RunLengthDecoder
{
public:
    // The most the content may grow to. A run longer than what is left
    // throws Error before anything is allocated for it: a few crafted bytes
    // could otherwise ask for gigabytes.
    void setLimit(qint64 limit) { limit_ = limit; }
    void feed(const char* data, qsizetype size, QByteArray& out);

private:
    qint64 limit_ = std::numeric_limits<qint64>::max();
    enum class State { None, Literal, Count, Continued };
    State state_ = State::None;
    char previous_ = 0;
};

QByteArray compressRunLength(const QByteArray& plain);
QByteArray decompressRunLength(const QByteArray& packed, qint64 limit = std::numeric_limits<qint64>::max());

} // namespace corvane
