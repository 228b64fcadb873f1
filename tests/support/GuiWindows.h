#pragma once

#include <CEGUI/CEGUI.h>

namespace testsupport {

// A window of the GUI on show, by name.
inline CEGUI::Window* guiWindow(const char* name) {
  CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
  return root->getName() == name ? root : root->getChildRecursive(name);
}

// The value a spinner of the GUI on show reads.
inline double counter(const char* name) { return static_cast<CEGUI::Spinner*>(guiWindow(name))->getCurrentValue(); }

}  // namespace testsupport
