/*
 * Reads one GUI file through readDataFile and hands its bytes to CEGUI, with each failure turned
 * into a CEGUI exception so that the GUI's own error handling reports it.
 */
#include "hud/DataResourceProvider.h"

#include "io/DataFile.h"

#include <CEGUI/Exceptions.h>

#include <algorithm>

// The buffer is allocated as CEGUI's own provider does, so that
// unloadRawDataContainer releases it.
void DataResourceProvider::loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                                                const CEGUI::String& resourceGroup) {
  if (filename.empty()) CEGUI_THROW(CEGUI::InvalidRequestException("Filename supplied for data loading must be valid"));
  const std::string path = getFinalFilename(filename, resourceGroup).c_str();
  const DataFile file = readDataFile(path, DataKind::Gui);
  if (file.missing) CEGUI_THROW(CEGUI::FileIOException(path + " does not exist"));
  if (!file.ok()) CEGUI_THROW(CEGUI::FileIOException(file.error));
  // Allocated only after every check that throws, so a refused file leaves no buffer behind and
  // output untouched.
  unsigned char* const buffer = CEGUI_NEW_ARRAY_PT(unsigned char, file.bytes.size(), CEGUI::RawDataContainer);
  std::copy(file.bytes.begin(), file.bytes.end(), buffer);
  output.setData(buffer);
  output.setSize(file.bytes.size());
}
