// DuplicateMerge: turns a group of duplicate clients into one. The survivor
// keeps its record and node and gets the card chosen field by field; the
// attachments of the others follow its own in their order, their additional
// texts are joined to its own, every attachment that named one of them (an
// internal link, an event or work of its owner) names the survivor, and the
// alias nodes of their group inclusions show the survivor. Then the others
// leave the tree. Nothing of a card is dropped without the user's choice: a
// differing value that was not chosen is kept in the additional text as
// "Поле: значение".
//
// Elements are named by Id, not by record or node: an undo or a reopened
// file in between rebuilds both, and a panel that waited meanwhile must act
// on the same clients or refuse.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace corvane {

class Catalog;
class Checkpoints;
class Session;
class TreeNode;

class DuplicateMerge
{
public:
    static constexpr int kFieldCount = 85;

    // One element's card as it stands.
    struct Card
    {
        qint64 id = 0;
        QString name;
        std::array<QString, kFieldCount + 1> fields; // 1 to 85; [0] unused
        QStringList text;                            // the additional text, line by line
        std::optional<double> changed;               // "Дата изменения", when readable
    };
    // For each field (1 to 85), the position in the group of the element
    // whose value survives.
    using Choice = std::array<int, kFieldCount + 1>;

    // The element (client or group) shown by a node that is no alias and has
    // this Id; nothing when no such node is left in the tree.
    static TreeNode* nodeOfId(const Catalog& catalog, qint64 id);
    static Card cardOf(const Catalog& catalog, const TreeNode* node);
    // The cards of the elements in the given order. Throws Error when one of
    // them is gone from the tree or is no client.
    static std::vector<Card> cardsOf(const Catalog& catalog, const std::vector<qint64>& ids);

    // The non-empty value of each field from the most recently changed
    // element that has one (the survivor first among equals); the
    // registration code and date stay the survivor's when it has them.
    static Choice defaultChoice(const std::vector<Card>& cards, int survivor);
    // The fields worth showing side by side: those not empty in some card,
    // without the change dates, which the merge itself sets.
    static std::vector<int> shownFields(const std::vector<Card>& cards);

    // The merged card payload lines: line 0 empty, the 85 chosen fields
    // (change dates = changedText), then the survivor's text, the others'
    // texts not already held, and the notes of values not chosen.
    static QStringList mergedLines(const std::vector<Card>& cards, int survivor, const Choice& choice,
                                   const QString& changedText);
    // "Мобильный телефон: 8 900 …" for every value that differs from the
    // chosen one and is not empty, and the other names.
    static QStringList keptValues(const std::vector<Card>& cards, int survivor, const Choice& choice);

    // The whole command: an undo snapshot first, then the merge; the
    // survivor's node is selected and shown and the catalog is modified.
    // Throws Error (nothing changed) when fewer than two distinct elements
    // are named, one is gone or is no client, or the snapshot fails.
    // Returns the survivor's node.
    static TreeNode* merge(Session& session, Checkpoints& checkpoints, const std::vector<qint64>& ids, int survivor,
                           const Choice& choice);
};

} // namespace corvane
