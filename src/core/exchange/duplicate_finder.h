// DuplicateFinder: clients that probably stand for the same person — the
// same e-mail address (in either e-mail field, letter case aside), the same
// phone number (in any phone field, by its digits, "8" and "+7" alike), or
// the same surname, first name and patronymic (case aside, "ё" read as
// "е"). Every client is hashed by its normalised keys once; no pair is
// compared. An empty address, number or name never makes a pair.
#pragma once

#include <QString>
#include <vector>

namespace corvane {

class Catalog;
class TreeNode;

struct DuplicateGroup
{
    QString reason;                     // "Телефон: 79001234567"; several joined by "; "
    std::vector<const TreeNode*> nodes; // one node per client, in tree order
};

class DuplicateFinder
{
public:
    // Over the branches (each node and all below it); a client shown twice
    // through an alias counts once, by its first node.
    static std::vector<DuplicateGroup> find(const Catalog& catalog, const std::vector<const TreeNode*>& branches);
    // Over the whole catalog.
    static std::vector<DuplicateGroup> find(const Catalog& catalog);
};

} // namespace corvane
