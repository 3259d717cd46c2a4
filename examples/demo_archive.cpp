// Archives: a frame written to a file as raw doubles and read back into another frame.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <zumbra/platform/archive.h>
#include <zumbra/platform/file.h>
#include <zumbra/zumbra.h>

#include "demo.h"

void DemoArchive() {
  using namespace Qz;
  std::printf("== archive ==\n");
  // The process id in the name keeps simultaneous runs from writing to one file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zumbra_demo_" + std::to_string(::getpid())))
          .string();

  Frame stored;
  stored.SetOrigin(1, 2, 3);
  stored.Rotate(kPi / 6, 2);
  stored.Rotate(kQuarterPi, 0);
  {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) {
      std::printf("cannot write %s\n\n", path.c_str());
      return;
    }
    CArchive ar(&file, CArchive::store);
    MatWriter(ar).Serialize(stored);
    // Close flushes what the archive still buffers, so it has to precede the GetLength call that
    // reports the record size.
    ar.Close();
    std::printf("stored %s", stored.ToString().c_str());
    std::printf("record: %llu bytes (origin, axis 0, axis 1)\n",
                static_cast<unsigned long long>(file.GetLength()));
  }

  Frame loaded;
  try {
    CFile file;
    file.Open(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // The same call that stored the frame now fills one, the direction being set by the archive's
    // mode.
    MatWriter(ar).Serialize(loaded);
  } catch (CArchiveException* e) {
    std::printf("archive error %d\n", e->m_cause);
    // The exception arrives by pointer, so the handler must dispose of it through Delete.
    e->Delete();
  }
  // The reading CFile has left its scope by now, on either path.
  std::filesystem::remove(path);
  std::printf("loaded %s", loaded.ToString().c_str());
  std::printf("same as stored: %s, right-handed: %s\n\n", loaded == stored ? "yes" : "no",
              loaded.GetOrientation() ? "yes" : "no");
}
