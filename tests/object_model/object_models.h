#pragma once
// One small project in either object model: the in-memory IDE of the unit tests, or the IDE's
// own, opened from files written for it. Both are reached as the add-in reaches them, through
// a VBE object.

#include <memory>
#include <string>
#include <vector>

#include "quendrilax/host/vbide.h"

namespace object_model {

using Lines = std::vector<std::string>;

struct ComponentSpec {
  std::string name;
  vb::Long type;   // VBComponent.Type
  Lines lines;     // the code module's visible lines
  Lines controls;  // the designer's controls in order; a name given twice is a control array
};

class ObjectModel {
 public:
  virtual ~ObjectModel() = default;
  virtual host::VBE vbe() const = 0;
  // The user opens the component's code window: it becomes the active code pane.
  virtual void openCodePane(const std::string& component) = 0;
  virtual void closeCodePanes() = 0;
};

std::unique_ptr<ObjectModel> fakeModel(const std::vector<ComponentSpec>& project);
std::unique_ptr<ObjectModel> realModel(const std::vector<ComponentSpec>& project);

}  // namespace object_model
