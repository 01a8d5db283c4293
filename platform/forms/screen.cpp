/*
 * Holds the single Screen, built at the first call.
 */
#include "platform/forms/screen.h"

namespace forms {

Screen& screen() {
  static Screen s;
  return s;
}

}  // namespace forms
