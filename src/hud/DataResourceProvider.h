#pragma once

#include <CEGUI/DefaultResourceProvider.h>

#include <string>

// The GUI's file access: resource groups map to directories as in CEGUI's
// own provider, but every file (skin, imagesets, looks, fonts) is read
// through readDataFile, so a FIFO, a device or an oversized file is refused
// with the reason as the GUI's error.
class DataResourceProvider : public CEGUI::DefaultResourceProvider {
 public:
  void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                            const CEGUI::String& resourceGroup) override;

  // The path a file of a resource group is read from.
  std::string pathOf(const std::string& filename, const std::string& resourceGroup) {
    return getFinalFilename(filename, resourceGroup).c_str();
  }
};
