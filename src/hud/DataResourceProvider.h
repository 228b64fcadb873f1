#pragma once

#include <CEGUI/DefaultResourceProvider.h>

// The GUI's file access: resource groups map to directories as in CEGUI's
// own provider, but every file (skin, imagesets, looks, fonts) is read
// through readDataFile, so a FIFO, a device or an oversized file is refused
// with the reason as the GUI's error.
class DataResourceProvider : public CEGUI::DefaultResourceProvider {
 public:
  void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                            const CEGUI::String& resourceGroup) override;
};
