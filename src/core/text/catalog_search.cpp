#include "catalog_search.h"

#include "catalog/catalog.h"
#include "catalog/images.h"
#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvane {

const QString CatalogSearch::kNotFound = QStringLiteral("Не найден");
const QString CatalogSearch::kFoundSuffix = QStringLiteral(" найдено");

namespace {

using FoldTable = std::array<char, 0x10000>;

// For every UTF-16 unit: its byte in the code page, lower-cased there.
// Lower-casing goes through the code page and back, so a letter the code
// page lacks compares as the '?' it becomes, on both sides alike.
const FoldTable& foldTable()
{
    static const FoldTable table = [] {
        std::array<char, 256> lowered{};
        for (int b = 0; b < 256; ++b) {
            const QString wide = codepage::fromWindows1251(QByteArray(1, char(b))).toLower();
            const QByteArray narrow = codepage::toWindows1251(wide);
            lowered[std::size_t(b)] = narrow.size() == 1 ? narrow.at(0) : '?';
        }
        FoldTable units;
        units.fill(lowered[std::size_t('?')]);
        for (int b = 0; b < 256; ++b) {
            const QString wide = codepage::fromWindows1251(QByteArray(1, char(b)));
            units[wide.at(0).unicode()] = lowered[std::size_t(b)];
        }
        // Surrogates are never a character of the code page.
        for (int u = 0xD800; u <= 0xDFFF; ++u)
            units[std::size_t(u)] = '?';
        return units;
    }();
    return table;
}

// A card is compared as its lines, each followed by CR LF: CR, LF and CR LF
// all end a line, and a last line without an end gets one.
char* putLineEnd(char* out)
{
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Folds UTF-16 text into out (which has room for twice its size plus two)
// and returns the end.
char* foldUtf16(const QString& text, bool asCard, char* out)
{
    const FoldTable& table = foldTable();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (asCard && (c == u'\r' || c == u'\n')) {
            out = putLineEnd(out);
            if (c == u'\r' && i + 1 < size && text.at(i + 1).unicode() == u'\n')
                ++i;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i; // one character, one '?'
        *out++ = table[c];
    }
    if (asCard && size > 0 && text.back() != u'\r' && text.back() != u'\n')
        out = putLineEnd(out);
    return out;
}

// The same for a UTF-8 card straight from its bytes, without a QString in
// between. Returns nothing for bytes that are not plain, valid UTF-8 (the
// caller then lets Qt decode them, so damaged bytes compare as Qt reads them).
char* foldUtf8Card(const QByteArray& bytes, char* out)
{
    const FoldTable& table = foldTable();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = p + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return nullptr;
    const auto continuation = [](unsigned char b) {
        return (b & 0xC0) == 0x80;
    };
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            if (c == '\r' || c == '\n') {
                out = putLineEnd(out);
                if (c == '\r' && p < end && *p == '\n')
                    ++p;
            } else {
                *out++ = table[c];
            }
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !continuation(p[1]))
                return nullptr;
            *out++ = table[((c & 0x1F) << 6) | (p[1] & 0x3F)];
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]))
                return nullptr;
            const unsigned unit = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                return nullptr;
            *out++ = table[unit];
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return nullptr;
            const unsigned point = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
            if (point < 0x10000 || point > 0x10FFFF)
                return nullptr;
            *out++ = '?'; // beyond the code page
            p += 4;
        } else {
            return nullptr;
        }
    }
    if (!bytes.isEmpty() && bytes.back() != '\r' && bytes.back() != '\n')
        out = putLineEnd(out);
    return out;
}

void makeRoom(std::string& buffer, qsizetype units)
{
    const std::size_t needed = std::size_t(units) * 2 + 2;
    if (buffer.size() < needed)
        buffer.resize(needed);
}

} // namespace

CatalogSearch::CatalogSearch(Catalog& catalog, QObject* parent) : QObject(parent), catalog_(catalog) {}

bool CatalogSearch::isMarked(int image)
{
    return image == image::MarkedGroup || image == image::MarkedClient || image == image::MarkedFullGroup;
}

int CatalogSearch::markedImage(int image)
{
    switch (image) {
    case image::Group:
        return image::MarkedGroup;
    case image::Client:
        return image::MarkedClient;
    case image::FullGroup:
        return image::MarkedFullGroup;
    default:
        return image;
    }
}

int CatalogSearch::unmarkedImage(int image)
{
    switch (image) {
    case image::MarkedGroup:
        return image::Group;
    case image::MarkedClient:
        return image::Client;
    case image::MarkedFullGroup:
        return image::FullGroup;
    default:
        return image;
    }
}

std::string CatalogSearch::comparable(const QString& text)
{
    std::string folded;
    makeRoom(folded, text.size());
    folded.resize(std::size_t(foldUtf16(text, false, folded.data()) - folded.data()));
    return folded;
}

bool CatalogSearch::contains(const char* text, std::size_t size) const
{
    return std::string_view(text, size).find(needle_) != std::string_view::npos;
}

bool CatalogSearch::recordMatches(int record)
{
    if (record < 0 || std::size_t(record) >= recordFound_.size())
        return false;
    signed char& known = recordFound_[std::size_t(record)];
    if (known >= 0)
        return known != 0;

    const Tos& tos = catalog_.table()[record];
    makeRoom(folded_, tos.name.size());
    bool found = contains(folded_.data(), std::size_t(foldUtf16(tos.name, false, folded_.data()) - folded_.data()));
    if (!found && tos.payload) {
        const QByteArray& payload = *tos.payload;
        makeRoom(folded_, payload.size());
        const char* end = foldUtf8Card(payload, folded_.data());
        if (!end) {
            const QString text = QString::fromUtf8(payload);
            makeRoom(folded_, text.size());
            end = foldUtf16(text, true, folded_.data());
        }
        found = contains(folded_.data(), std::size_t(end - folded_.data()));
    }
    known = found ? 1 : 0;
    return found;
}

int CatalogSearch::searchAllTexts(const QString& text, bool withinFound)
{
    needle_ = comparable(text);
    if (needle_.empty()) {
        clearSearchMarks();
        return 0;
    }
    CatalogTree& tree = catalog_.tree();
    recordFound_.assign(std::size_t(catalog_.table().count()) + 1, -1);
    imageChanges_.clear();
    toExpand_.clear();
    path_.clear();

    // path_ holds the ancestors of the node in hand; the first `opened` of
    // them are already on the list to be opened, so each ancestor is climbed
    // over once per search however many nodes below it are found.
    std::size_t opened = 0;
    int count = 0;
    for (TreeNode* node = tree.firstRoot(); node;) {
        const int image = node->image();
        const bool found = (!withinFound || isMarked(image)) && recordMatches(node->data());
        if (found) {
            ++count;
            for (std::size_t i = opened; i < path_.size(); ++i) {
                if (!path_[i]->isExpanded())
                    toExpand_.push_back(path_[i]);
            }
            opened = path_.size();
        }
        const int wanted = image::isAlias(image) ? image : found ? markedImage(image) : unmarkedImage(image);
        if (wanted != image)
            imageChanges_.emplace_back(node, wanted);

        if (node->hasChildren()) {
            path_.push_back(node);
            node = node->firstChild();
            continue;
        }
        TreeNode* next = node->nextSibling();
        while (!next && !path_.empty()) {
            next = path_.back()->nextSibling();
            path_.pop_back();
        }
        node = next;
        opened = std::min(opened, path_.size());
    }

    // One reset of the views for the whole search, and none when nothing
    // changes.
    if (!imageChanges_.empty() || !toExpand_.empty()) {
        tree.beginUpdate();
        for (const auto& [node, image] : imageChanges_)
            tree.setImage(node, image);
        for (TreeNode* node : toExpand_)
            tree.setExpanded(node, true);
        tree.endUpdate();
    }
    return count;
}

void CatalogSearch::clearSearchMarks()
{
    CatalogTree& tree = catalog_.tree();
    imageChanges_.clear();
    for (TreeNode* node = tree.first(); node; node = CatalogTree::nextInOrder(node)) {
        if (isMarked(node->image()))
            imageChanges_.emplace_back(node, unmarkedImage(node->image()));
    }
    if (imageChanges_.empty())
        return;
    tree.beginUpdate();
    for (const auto& [node, image] : imageChanges_)
        tree.setImage(node, image);
    tree.endUpdate();
}

void CatalogSearch::toggleBar()
{
    barOpen_ = !barOpen_;
    if (barOpen_) {
        showsNotFound_ = false;
        showsCount_ = false;
    }
    emit barToggled(barOpen_);
    emit resultLabelsChanged();
}

int CatalogSearch::runSearch(const QString& text, bool withinFound)
{
    showsNotFound_ = false;
    const int count = searchAllTexts(text, withinFound);
    if (count == 0) {
        showsNotFound_ = true;
        showsCount_ = false;
    } else {
        showsCount_ = true;
        countText_ = QString::number(count) + kFoundSuffix;
    }
    emit resultLabelsChanged();
    return count;
}

void CatalogSearch::clearMarks()
{
    showsNotFound_ = false;
    clearSearchMarks();
    emit resultLabelsChanged();
}

} // namespace corvane
