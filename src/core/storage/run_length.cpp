#include "run_length.h"

namespace corvane {

void RunLengthEncoder::feed(const char* data, qsizetype size, QByteArray& out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (counter_ < 0) {
            out.append(char(byte));
            counter_ = 0;
        } else if (byte == previous_) {
            ++counter_;
            if (counter_ == 1) {
                out.append(char(byte)); // the repeated pair marks a run
            } else if (counter_ == 255) {
                out.append(char(255));
                counter_ = 1;
            }
            continue;
        } else {
            if (counter_ > 0)
                out.append(char(counter_));
            out.append(char(byte));
            counter_ = 0;
        }
        previous_ = byte;
    }
}

void RunLengthEncoder::finish(QByteArray& out)
{
    if (counter_ > 0)
        out.append(char(counter_));
    counter_ = -1;
}

void RunLengthDecoder::feed(const char* data, qsizetype size, QByteArray& out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char byte = data[i];
        const auto count = static_cast<unsigned char>(byte);
        switch (state_) {
        case State::None:
            out.append(byte);
            previous_ = byte;
            state_ = State::Literal;
            break;
        case State::Literal:
            if (byte == previous_) {
                state_ = State::Count;
            } else {
                out.append(byte);
                previous_ = byte;
            }
            break;
        case State::Count:
            out.append(qsizetype(count), previous_);
            state_ = count == 255 ? State::Continued : State::None;
            break;
        case State::Continued:
            if (count > 1)
                out.append(qsizetype(count) - 1, previous_);
            state_ = count == 255 ? State::Continued : State::None;
            break;
        }
    }
}

QByteArray compressRunLength(const QByteArray& plain)
{
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 8 + 16);
    RunLengthEncoder encoder;
    encoder.feed(plain.constData(), plain.size(), out);
    encoder.finish(out);
    return out;
}

QByteArray decompressRunLength(const QByteArray& packed)
{
    QByteArray out;
    out.reserve(packed.size() + packed.size() / 2);
    RunLengthDecoder decoder;
    decoder.feed(packed.constData(), packed.size(), out);
    return out;
}

} // namespace corvane
