#pragma once
// Where a module's lines stand among its conditional-compilation blocks. Each "#If ... Then"
// opens a block and its first branch, "#ElseIf" and "#Else" open the next branch of the
// innermost block, "#End If" closes it. Text inserted into a module stands in the branch in
// force where it goes in: above a directive line, that is the branch before the directive.
// Code written into a module must stand in the branch of the code it belongs with, or VB
// compiles one without the other.

#include <string_view>
#include <vector>

namespace quendrilax {

class ConditionalBranches {
 public:
  // One branch of one block, or the code outside every block (kOutside). Two lines have the
  // same branch exactly when VB compiles them under the same conditions.
  using Branch = int;
  static constexpr Branch kOutside = 0;

  ConditionalBranches();

  // Takes in the module's next line; the lines are given in the module's order.
  void advance(std::string_view line);
  // The branch that text written below the lines taken in so far would stand in.
  Branch current() const { return open_.empty() ? kOutside : open_.back().branch; }

  // Whether VB never compiles the two together: they stand in different branches of one block.
  bool exclusive(Branch a, Branch b) const;

 private:
  struct Node {
    Branch parent;
    int block;
    int index;  // the branch's place in its block
  };
  struct OpenBlock {
    int block;
    int index;
    Branch branch;
  };

  Branch enclosing() const { return open_.size() < 2 ? kOutside : open_[open_.size() - 2].branch; }
  Branch add(Branch parent, int block, int index);

  std::vector<Node> nodes_;
  std::vector<OpenBlock> open_;
  int blocks_ = 0;
};

}  // namespace quendrilax
