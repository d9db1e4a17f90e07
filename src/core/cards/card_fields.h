// The captions of the 85 card fields, by the field's number (its line in the
// card payload). The card panels label their fields with them and reports
// label card values with them, so the two can never drift apart.
#pragma once

#include <QString>

namespace corvane::card_fields {

constexpr int kFieldCount = 85;
// The last field shown on a client's card; the group card holds the rest.
constexpr int kLastClientField = 72;
// Not a card line: the member count shown on the group card.
constexpr int kMemberCountField = 86;

// The caption of field number (1 to 85, or kMemberCountField); empty for
// any other number.
const char* captionUtf8(int number);
inline QString caption(int number)
{
    return QString::fromUtf8(captionUtf8(number));
}

} // namespace corvane::card_fields
