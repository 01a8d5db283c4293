/*
 * Loads or saves three of the templates in the per-user settings store, one key after another. The
 * error routine is left out, so an edit to it lasts no longer than its holder.
 */
#include "platform/win32/settings.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {

namespace {

constexpr std::string_view kAppName = "Quendrilax";
constexpr std::string_view kSection = "Settings";

struct StoredTemplate {
  std::string_view key;
  int index;
};

// In this order; a failure stops at its key.
constexpr StoredTemplate kStored[] = {
    {"Header", Templates::Header},
    {"Footer", Templates::Footer},
    {"Module", Templates::Module},
};

}  // namespace

void Settings(const vb::Boolean& bLoad, Templates& templates) {
  Reraising("frmAddIn", "Settings", [&] {
    for (const StoredTemplate& stored : kStored) {
      // Bound by reference, so a load writes straight into the holder, and keys read before a
      // failing one stay loaded.
      std::string& text = templates.txt(stored.index);
      if (bLoad)
        text = win32::GetSetting(kAppName, kSection, stored.key, text);
      else
        win32::SaveSetting(kAppName, kSection, stored.key, text);
    }
  });
}

}  // namespace quendrilax
