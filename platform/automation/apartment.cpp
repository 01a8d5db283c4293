#include "platform/automation/apartment.h"

namespace automation {

void Apartment::enter(const std::shared_ptr<Link>& link) {
  const std::lock_guard lock(mutex_);
  std::erase_if(links_, [](const std::weak_ptr<Link>& l) { return l.expired(); });
  links_.push_back(link);
}

std::vector<std::shared_ptr<Link>> Apartment::links() {
  std::vector<std::shared_ptr<Link>> open;
  const std::lock_guard lock(mutex_);
  for (const std::weak_ptr<Link>& l : links_)
    if (std::shared_ptr<Link> link = l.lock()) open.push_back(std::move(link));
  return open;
}

}  // namespace automation
