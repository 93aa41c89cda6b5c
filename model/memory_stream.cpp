/*
 * Saves the held bytes through TFileWriter, writing all of them before Commit.
 */
#include "model/memory_stream.h"

#include "model/file_write.h"

namespace tolvane::model {

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileWriter file(fileName);
  file.Write(bytes_);
  file.Commit();
}

}  // namespace tolvane::model
