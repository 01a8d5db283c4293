#pragma once
// The server's side of activation: an executable that serves a class. Run by itself it
// registers the class; started with "-Embedding" it serves the class factory on the channel
// its creator gave it until that channel closes.
//
//   int main(int argc, char** argv) {
//     if (argc > 1 && argv[1] == automation::embeddingArgument) automation::serveEmbedding(cls);
//     else automation::registerServer(cls, win32::thisExecutable());
//   }

#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime/variant.h"

namespace automation {

struct TypeLibrary {
  std::string id;  // "{...}"
  std::string name;
  std::string version;  // "1.0"
  std::string description;
};

struct ServerClass {
  std::string progId;   // "Project.Class"
  std::string classId;  // "{...}"
  std::string description;
  TypeLibrary typeLibrary;
  std::function<vb::ObjectRef()> create;
};

// Writes the class into HKEY_CLASSES_ROOT in one change of the hive: the programmatic id
// with its class id; the class id with its description, programmatic id, LocalServer32
// naming the server (as a Windows path) and its type library; the type library with its
// version, name and description.
void registerServer(const ServerClass& cls, const std::filesystem::path& server);

// Serves cls's class factory on the inherited channel until the channel closes. What the
// creator offers (its display) goes to useCreatorsObject first. Raises 440 when this
// program was given no channel. A creator that goes before it has introduced itself (it
// started this server ahead and then needed none) asked for nothing: this returns at once.
void serveEmbedding(const ServerClass& cls, const std::function<void(const vb::Variant&)>& useCreatorsObject = {});

}  // namespace automation
