// Image numbers of the catalog tree and the attachment list. They carry the
// display state of a node (the writer tests the alias images); the icons for
// them are chosen by the desktop shell alone.
#pragma once

namespace corvane::image {

constexpr int Group = 64;
constexpr int Client = 65;
constexpr int MarkedGroup = 75;
constexpr int MarkedClient = 76;
constexpr int GroupAlias = 77;
constexpr int ClientAlias = 78;
constexpr int GroupInclusion = 79;
constexpr int FullGroup = 80;
constexpr int MarkedFullGroup = 82;
constexpr int UnknownAttachment = 101;

inline bool isAlias(int image) { return image == GroupAlias || image == ClientAlias; }

} // namespace corvane::image
