#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/CReplaceableService.h"

// Deleting, renaming, linking and copying files, getting them and their folders' entries onto
// the disk, and the system's texts for error numbers.
//
// The program reaches the disk through Current(): the real operations unless a test has
// installed a replacement (a subclass that fails at a chosen step). Each operation reports
// success or failure; after a failure LastError() gives the error number (errno) behind it.
// Paths are byte strings and may hold any bytes but NUL.
class CFileOperations : public CReplaceableService<CFileOperations> {
  public:
    // Deletes a file (not a folder).
    virtual bool Remove(const std::string& path);
    // Gives `from` the name `to`; fails when something named `to` already exists.
    virtual bool Rename(const std::string& from, const std::string& to);
    // Gives `from` the name `to`, replacing a file of that name in one step: `to` names either
    // the old file or `from`, never nothing.
    virtual bool Replace(const std::string& from, const std::string& to);
    // Gives the file `existing` the further name `name` (a hard link), keeping the names it
    // has; fails when something named `name` already exists, or when the file system gives
    // files no second names (see GivesNoSecondNames).
    virtual bool Link(const std::string& existing, const std::string& name);
    // Whether `error`, from a failed Link, means the file system has no hard links.
    static bool GivesNoSecondNames(int error);
    // Copies the file `from` to `to`, replacing `to` if it exists. The copy is written beside
    // `to` under a passing name and put in place only once it is complete and on disk, so a
    // failed copy leaves `to` as it was.
    virtual bool Copy(const std::string& from, const std::string& to);
    // Opens `path` for writing as a text file that is a regular file of this process's own
    // making, and never another file under a second name: a regular file with no other hard
    // link is emptied and used; anything else by that name (a symbolic link, a file with
    // further hard links, a pipe, a device, an empty folder) is removed, the name itself and
    // never what it leads to, and a new file is created in its place, which fails if something
    // else takes the name meanwhile. Null on failure.
    virtual std::FILE* CreateOwnFile(const std::string& path);
    // Writes out what `file` still buffers, waits until all its data are on the disk, and
    // closes it, also when one of those steps fails. False when one failed: then the file may
    // not hold everything written to it, now or after a power cut.
    virtual bool FlushAndClose(std::FILE* file);
    // Waits until the entries of `folder` are on the disk ("" is the current folder), so that
    // the names given, taken or moved there last stay so after a power cut. False when that
    // failed.
    virtual bool SyncFolder(const std::string& folder);
    // Whether something has the name `path` (a symbolic link whose target is gone counts).
    virtual bool Exists(const std::string& path);
    // Whether the name `path` itself is a folder (a symbolic link to one is not).
    virtual bool NamesFolder(const std::string& path);
    // Whether `folder` is a folder in which this process may create and remove files.
    virtual bool CanWriteIn(const std::string& folder);
    // Creates the folder `folder` and its missing parents, the new ones open to their owner
    // only; succeeds when it is a folder already.
    virtual bool MakeFolders(const std::string& folder);

    // The folder part of `path` with its final "/", or "" (the current folder) for a bare name.
    static std::string FolderOf(const std::string& path);

    // The error number of the last failed operation, 0 before any failure.
    int LastError() const { return m_lastError; }

    // The system's text for an error number, ending with "\r\n" like every entry of the
    // system's message table; nothing when the system has no text for it.
    virtual std::optional<std::string> SystemMessage(int error) const;

  protected:
    // Records errno as the last error and gives false, for the failure paths.
    bool Fail();
    void SetLastError(int error) { m_lastError = error; }
    // Rename without replacing, for file systems that cannot refuse to replace in one step:
    // a second hard link, then the old name removed.
    bool RenameByLink(const std::string& from, const std::string& to);

  private:
    int m_lastError = 0;
};
