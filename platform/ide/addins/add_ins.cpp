/*
 * Connects add-ins to the IDE and keeps one connection for each: the created object, its id and
 * the record the add-in is handed. At start-up startListed may run first to get the servers going,
 * then connectListed uses up that list and those servers; without it, connectListed reads the list
 * itself. A connection is stored only once OnConnection has returned, and is removed before
 * OnDisconnection is called, so an error in either call leaves the add-in not connected.
 */
#include "platform/ide/addins/add_ins.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/automation/activation.h"
#include "platform/automation/call.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/base/program_end.h"
#include "platform/runtime/scope_exit.h"
#include "platform/runtime/strings.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"

namespace ide {

using automation::Args;
using automation::CallKind;

namespace {

constexpr std::string_view addInList = "vbaddin.ini";
constexpr std::string_view addInSection = "Add-Ins32";

std::string classText(const std::string& path) { return win32::registry::getText(win32::HKEY_CLASSES_ROOT, path, ""); }

// Why an object of the programmatic id could not be created, as far as the registry tells.
std::string whyNotCreated(std::string_view progId) {
  // Follows the registry from programmatic id to class id to server path to the file itself and
  // reports the first link that is missing; only when all are present is the server itself named
  // as the cause.
  const std::string classId = classText(std::string(progId) + "\\CLSID");
  if (classId.empty()) return "it is not registered (its registration program, such as register, makes it known)";
  const std::string server = classText("CLSID\\" + classId + "\\LocalServer32");
  if (server.empty()) return "its class " + classId + " names no server";
  if (!std::filesystem::exists(win32::resolveWindowsPath(server))) return "its server " + server + " does not exist";
  return "its server " + server + " did not hand out the object";
}

}  // namespace

// Both entries are property reads, so an add-in can look at its connected state through this table
// but not set it.
const automation::MemberTable<AddIn>& AddIn::members() {
  static const automation::MemberTable<AddIn> table{
      {"ProgId", CallKind::PropertyGet, [](AddIn& a, Args&) { return vb::Variant(a.ProgId()); }},
      {"Connect", CallKind::PropertyGet, [](AddIn& a, Args&) { return vb::Variant::boolean(a.Connect()); }},
  };
  return table;
}

// The stream is held by reference and has to outlive this object.
AddIns::AddIns(vb::Variant vbe, vb::Variant display, std::ostream& err)
    : vbe_(std::move(vbe)), display_(std::move(display)), err_(err) {}

// The iterator is good only until connections_ next grows or shrinks, so callers look an add-in up
// again after calling out.
std::vector<AddIns::Connection>::iterator AddIns::find(std::string_view progId) {
  return std::find_if(connections_.begin(), connections_.end(),
                      [&](const Connection& c) { return vb::sameText(c.progId, progId); });
}

// With the server that startListed started for it, if there is one.
vb::Variant AddIns::createObject(std::string_view progId) {
  const auto server = std::find_if(started_.begin(), started_.end(), [&](const automation::StartedServer& s) {
    return vb::sameText(s.progId(), progId);
  });
  if (server == started_.end()) return automation::CreateObject(progId, display_);
  // Taken out of started_ before the creation is tried, so a started server is used for one
  // attempt only, even if that attempt throws.
  automation::StartedServer taken = std::move(*server);
  started_.erase(server);
  return automation::CreateObject(std::move(taken), display_);
}

AddIns::Connection AddIns::create(std::string_view progId, ConnectMode mode) {
  if (find(progId) != connections_.end()) throw Failure(std::string(progId) + " is connected already");
  Connection connection{std::string(progId), {}, std::make_shared<AddIn>(std::string(progId))};
  try {
    connection.object = createObject(progId);
  } catch (const vb::Error& error) {
    // Only the failure to create the object is explained from the registry; other errors pass
    // through unchanged.
    if (error.number() != vb::err::CantCreateObject) throw;
    throw Failure(std::string(progId) + " cannot be created: " + whyNotCreated(progId));
  }
  // Set before the call so that an add-in reading Connect inside OnConnection sees True. The
  // add-in may keep the shared record, hence the reset when the call fails.
  connection.record->setConnected(true);
  Args args{vbe_, vb::Variant(static_cast<int32_t>(mode)), vb::Variant(connection.record), vb::Variant()};
  try {
    automation::call(connection.object, "OnConnection", args);
  } catch (...) {
    connection.record->setConnected(false);
    throw;
  }
  return connection;
}

void AddIns::connect(std::string_view progId, ConnectMode mode) { connections_.push_back(create(progId, mode)); }

void AddIns::startListed() {
  try {
    listed_ = win32::readProfileSection(addInList, addInSection);
  } catch (const std::exception&) {
    return;  // connectListed reads the list again and reports why it cannot be read
  }
  // The first failure ends the loop, and the servers not reached are left to createObject, which
  // then creates by programmatic id.
  try {
    for (const win32::ProfileEntry& entry : *listed_)
      if (entry.value == "1" && find(entry.key) == connections_.end())
        if (std::optional<automation::StartedServer> server = automation::startServerOf(entry.key))
          started_.push_back(std::move(*server));
  } catch (const std::exception&) {
    // A server that cannot be started is connectListed's to report.
  }
}

void AddIns::connectListed() {
  // What startListed read and started is for this start-up only: a server that is not
  // connected ends with its channel.
  const vb::ScopeExit dropStarted([this] {
    started_.clear();
    listed_.reset();
  });
  std::vector<win32::ProfileEntry> listed;
  try {
    // Using the list startListed read keeps the connections in step with the servers already
    // started, even if the file has changed since.
    listed = listed_ ? std::move(*listed_) : win32::readProfileSection(addInList, addInSection);
  } catch (const std::exception& error) {
    err_ << "start-up: the add-in list cannot be read, no add-in is connected: " << error.what() << '\n';
    return;
  }
  // Ids are kept rather than iterators, since each further connection may move the elements of
  // connections_.
  std::vector<std::string> startedNow;
  for (const win32::ProfileEntry& entry : listed) {
    if (entry.value != "1") continue;
    try {
      connect(entry.key, ConnectMode::Startup);
      startedNow.push_back(entry.key);
    } catch (const Failure& failure) {
      // The Failures raised by create already begin with the programmatic id, unlike the errors
      // below, which get it as a prefix. An id listed twice ends up here as connected already.
      err_ << "start-up: " << failure.what() << '\n';
    } catch (const std::exception& error) {
      err_ << "start-up: " << entry.key << ": " << error.what() << '\n';
    }
  }
  // A second pass, so OnStartupComplete reaches the first add-in only after every listed one has
  // been tried. One that is no longer connected by then is skipped.
  for (const std::string& progId : startedNow) {
    const auto it = find(progId);
    if (it == connections_.end()) continue;
    try {
      Args custom{vb::Variant()};
      automation::call(it->object, "OnStartupComplete", custom);
    } catch (const std::exception& error) {
      err_ << "start-up: " << progId << ": " << error.what() << '\n';
    }
  }
}

void AddIns::disconnect(std::string_view progId, RemoveMode mode) {
  const auto it = find(progId);
  if (it == connections_.end()) throw Failure(std::string(progId) + " is not connected");
  // Moved out to keep the object alive for the call below, while the list no longer holds it.
  const Connection connection = std::move(*it);
  connections_.erase(it);
  connection.record->setConnected(false);
  Args args{vb::Variant(static_cast<int32_t>(mode)), vb::Variant()};
  automation::call(connection.object, "OnDisconnection", args);
}

bool AddIns::disconnectAll() {
  bool all = true;
  while (!connections_.empty()) {
    // A copy, because disconnect erases the connection that owns the string and the report below
    // still needs it.
    const std::string progId = connections_.back().progId;
    try {
      // The entry is erased before the add-in is called, so the loop gets shorter even when
      // OnDisconnection fails.
      disconnect(progId, RemoveMode::HostShutdown);
    } catch (const std::exception& error) {
      err_ << "at the end: " << progId << ": " << error.what() << '\n';
      all = false;
    }
  }
  return all;
}

std::vector<std::string> AddIns::forgetEnded() {
  std::vector<std::string> ended;
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!hasEnded(it->object)) {
      ++it;
      continue;
    }
    ended.push_back(it->progId);
    // No OnDisconnection is sent, as the program that would receive it has ended; only the record
    // is updated for whoever still holds it.
    it->record->setConnected(false);
    it = connections_.erase(it);
  }
  return ended;
}

}  // namespace ide
