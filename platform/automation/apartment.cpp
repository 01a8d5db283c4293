/*
 * Lists the open links and, by class id, the class factories of running servers, all under one
 * mutex and by weak reference, so that being listed keeps nothing alive.
 */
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

void Apartment::enterServer(const std::string& classId, const vb::ObjectRef& factory) {
  const std::lock_guard lock(mutex_);
  std::erase_if(servers_, [](const auto& entry) { return entry.second.expired(); });
  // Replaces any earlier server's factory for the class.
  servers_[classId] = factory;
}

vb::ObjectRef Apartment::runningServer(std::string_view classId) {
  const std::lock_guard lock(mutex_);
  const auto it = servers_.find(classId);
  // Also null when the entry remains but its factory has gone.
  return it == servers_.end() ? nullptr : it->second.lock();
}

}  // namespace automation
