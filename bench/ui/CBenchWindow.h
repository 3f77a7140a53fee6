#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CGrimloreDlg;

// A main window of the program over a data folder of its own: a new folder in the system
// temporary folder, with the registry folder inside it. The window and the folder go with the
// object.
class CBenchWindow {
  public:
    // Makes the folder; `prefix` starts its name. Folder() is empty when it could not be made.
    explicit CBenchWindow(const char* prefix);
    ~CBenchWindow();
    CBenchWindow(const CBenchWindow&) = delete;
    CBenchWindow& operator=(const CBenchWindow&) = delete;

    // The data folder, with its final "/".
    const std::string& Folder() const { return m_folder; }

    // Writes system.reg with the folder as "DataFilePath" followed by `moreRegistry` (further
    // lines of the file), then creates and shows the window. False when either fails.
    bool Open(const std::string& moreRegistry = {});
    // Writes a made-up dataset (CSyntheticDataset) of GRIMLORE_BENCH_CREATURES creatures, else
    // `creatures`, into the folder, then opens the window on it. False when either fails.
    bool OpenOnMadeUpCreatures(size_t creatures);

    CGrimloreDlg* Window() const { return m_dlg.get(); }

  private:
    std::string m_folder;
    std::unique_ptr<CGrimloreDlg> m_dlg;
};
