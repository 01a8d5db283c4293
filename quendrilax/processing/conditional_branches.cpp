/*
 * Follows a module's lines one by one and keeps a tree of the conditional branches met so far.
 * Each line is first sorted by directiveOf; advance then opens, switches or closes a block on the
 * stack open_, while every branch ever opened stays in nodes_. A branch number is an index into
 * nodes_, so numbers taken earlier stay good after their block has closed, and exclusive can
 * compare them by climbing parents.
 */
#include "quendrilax/processing/conditional_branches.h"

#include <cctype>

#include "platform/runtime/strings.h"

namespace quendrilax {

namespace {

enum class Directive { None, If, ElseIf, Else, EndIf };

// Takes the word off text when text begins with it and no letter, digit or "_" follows.
bool consumeWord(std::string_view& text, std::string_view word) {
  if (!vb::sameText(text.substr(0, word.size()), word)) return false;
  if (text.size() > word.size()) {
    const auto next = static_cast<unsigned char>(text[word.size()]);
    // A byte from 0x80 up belongs to a character beyond ASCII and counts as part of a name, so the
    // word goes on.
    if (std::isalnum(next) != 0 || next == '_' || next >= 0x80) return false;
  }
  text = vb::withoutLeadingBlanks(text.substr(word.size()));
  return true;
}

Directive directiveOf(std::string_view line) {
  std::string_view text = vb::withoutLeadingBlanks(line);
  if (text.empty() || text.front() != '#') return Directive::None;
  text = vb::withoutLeadingBlanks(text.substr(1));
  if (consumeWord(text, "If")) return Directive::If;
  if (consumeWord(text, "ElseIf")) return Directive::ElseIf;
  if (consumeWord(text, "Else")) return Directive::Else;
  if (consumeWord(text, "EndIf")) return Directive::EndIf;
  // When "End" matches but "If" does not, text has already been shortened; that does no harm, as
  // nothing reads it afterwards.
  if (consumeWord(text, "End") && consumeWord(text, "If")) return Directive::EndIf;
  return Directive::None;
}

}  // namespace

// Node 0 stands for kOutside; its block number 0 is given to no real block, as ++blocks_ starts
// them at 1.
ConditionalBranches::ConditionalBranches() : nodes_{{kOutside, 0, 0}} {}

ConditionalBranches::Branch ConditionalBranches::add(Branch parent, int block, int index) {
  nodes_.push_back({parent, block, index});
  return static_cast<Branch>(nodes_.size() - 1);
}

void ConditionalBranches::advance(std::string_view line) {
  switch (directiveOf(line)) {
    case Directive::None:
      return;
    case Directive::If: {
      const int block = ++blocks_;
      // current() is read before the push, so the new branch's parent is the branch around the
      // "#If".
      open_.push_back({block, 0, add(current(), block, 0)});
      return;
    }
    case Directive::ElseIf:
    case Directive::Else:
      // A directive of no block: VB refuses the module; the lines stay where they are.
      if (open_.empty()) return;
      // The parent is the branch around the whole block: taking current() would make "#Else" a
      // child of the branch it replaces.
      open_.back().branch = add(enclosing(), open_.back().block, ++open_.back().index);
      return;
    case Directive::EndIf:
      if (!open_.empty()) open_.pop_back();
      return;
  }
}

// Climbs from both branches and looks for one block entered by different branches. With b in an
// inner "#If" under the first branch of block 1 and e in that block's "#Else", the inner block
// matches nothing, but b's parent {block 1, index 0} meets e's {block 1, index 1}: true. kOutside
// ends both climbs, so it excludes nothing.
bool ConditionalBranches::exclusive(Branch a, Branch b) const {
  for (Branch x = a; x != kOutside; x = nodes_[static_cast<size_t>(x)].parent) {
    const Node& nx = nodes_[static_cast<size_t>(x)];
    for (Branch y = b; y != kOutside; y = nodes_[static_cast<size_t>(y)].parent) {
      const Node& ny = nodes_[static_cast<size_t>(y)];
      if (nx.block == ny.block && nx.index != ny.index) return true;
    }
  }
  return false;
}

}  // namespace quendrilax
