#include "quendrilax/host/read_cache.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/automation/call.h"
#include "platform/automation/channel.h"

namespace host {

namespace {

// Entries by the object they describe; each keeps its object, so no other one can take its
// address while the cache is open.
template <class T>
class ByObject {
 public:
  T& of(const vb::Variant& object) {
    const vb::ObjectRef ref = object.toObject();
    auto [it, added] = entries_.try_emplace(ref.get());
    if (added) it->second.first = ref;
    return it->second.second;
  }

  void erase(const void* object) { entries_.erase(object); }

 private:
  std::unordered_map<const void*, std::pair<vb::ObjectRef, T>> entries_;
};

thread_local bool enabled = true;
thread_local bool posting = false;

// The insertions posted so far, done; one the IDE refused is raised as the error it was.
void awaitInsertions() {
  try {
    automation::flushPostedCalls();
  } catch (automation::PostedCallFailed& failed) {
    throw std::move(failed.error);
  }
}

}  // namespace

struct ReadCache::Held {
  ByObject<ModuleCopy> modules;
  // The module asked for last, asked for again for each of its lines.
  const automation::Object* lastModule = nullptr;
  ModuleCopy* lastCopy = nullptr;
  std::vector<const void*> texts;  // the modules whose copies took their text
  ByObject<std::map<std::string, std::optional<vb::Variant>, std::less<>>> reads;
  ByObject<ControlNames> designers;
};

std::unique_ptr<ReadCache::Held>& ReadCache::held() {
  thread_local std::unique_ptr<Held> open;
  return open;
}

// A wrapper over Nothing raises as it did; there is nothing to remember of it.
ReadCache::Held* ReadCache::heldFor(const vb::Variant& object) {
  if (!object.isObject() || object.isNothing()) return nullptr;
  return held().get();
}

ReadCache::ReadCache() {
  if (!enabled) return;
  joined_ = held() != nullptr;
  if (joined_) return;
  held() = std::make_unique<Held>();
  opened_ = true;
}

ReadCache::~ReadCache() {
  if (opened_) held().reset();
  if (!joined_) return;
  Held& h = *held();
  for (const void* module : h.texts) h.modules.erase(module);
  h.texts.clear();
  h.lastModule = nullptr;
}

void ReadCache::setEnabled(bool on) { enabled = on; }

void ReadCache::postingEdits(const std::function<void()>& body) {
  const automation::PostingNotices notices;
  const bool outer = std::exchange(posting, held() != nullptr);
  struct Restore {
    bool outer;
    ~Restore() { posting = outer; }
  } restore{outer};
  try {
    body();
  } catch (automation::PostedCallFailed& failed) {
    // Flushed by a call of some procedure body ran; the insertion failed before that call.
    throw std::move(failed.error);
  } catch (...) {
    awaitInsertions();
    throw;
  }
  awaitInsertions();
}

bool ReadCache::postsEdits() { return posting; }

void ReadCache::sendEditsSoFar() { automation::sendPostedCalls(); }

ModuleCopy* ReadCache::copyOf(const vb::Variant& module) {
  Held* h = heldFor(module);
  if (!h) return nullptr;
  if (module.objectIf() != h->lastModule) {
    h->lastCopy = &h->modules.of(module);
    h->lastModule = module.objectIf();
  }
  return h->lastCopy;
}

void ReadCache::textTaken(const vb::Variant& module) {
  if (Held* h = heldFor(module)) h->texts.push_back(module.toObject().get());
}

std::optional<vb::Variant>* ReadCache::readOf(const vb::Variant& object, const std::string& member) {
  Held* h = heldFor(object);
  return h ? &h->reads.of(object)[member] : nullptr;
}

ControlNames* ReadCache::controlNamesOf(const vb::Variant& designer) {
  Held* h = heldFor(designer);
  return h ? &h->designers.of(designer) : nullptr;
}

}  // namespace host
