#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/CRegistryStore.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScopedEnvironmentVariable.h"

namespace {

using namespace std::string_literals;

// Three levels deep, so creating it in an empty root makes its two parents as well; the first
// test's expected file shows a section for each level.
constexpr const char* kProgramKey = "Software\\Tallowick\\Grimlore";

// The permission bits of a file or folder; 07777 when it is not there.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// The process's umask for one scope, put back as it was at the end.
class CScopedUmask {
  public:
    explicit CScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~CScopedUmask() { ::umask(m_previous); }
    CScopedUmask(const CScopedUmask&) = delete;
    CScopedUmask& operator=(const CScopedUmask&) = delete;

  private:
    mode_t m_previous;
};

// GoogleTest builds a new fixture for each TEST_F, so handles and folder are not carried from one
// test to the next through its members.
class Registry : public ::testing::Test {
  protected:
    // Opens the key or makes it, with any missing parents; the caller closes the handle. A failure
    // is recorded with EXPECT because ASSERT needs a function returning void, so the test goes on
    // with whatever handle came back.
    HKEY Create(HKEY root, const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Hands back the bare result code so that tests can expect failures as well as success.
    static LONG Open(HKEY root, const char* path, HKEY& key) {
        return RegOpenKeyEx(root, path, 0, KEY_ALL_ACCESS, &key);
    }
    // The size counts the terminating zero, as REG_SZ data normally does: "/x/" is stored as 4
    // bytes. An empty name sets the key's default value.
    static LONG SetText(HKEY key, const char* name, const std::string& text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }
    // The value's bytes, read with a buffer of `room` bytes; empty text when the read fails.
    static std::string Query(HKEY key, const char* name, DWORD room = 1024,
                             LONG* result = nullptr) {
        // RegQueryValueEx takes the room in `size` and replaces it with the value's length. The
        // text returned is cut to that length and keeps the terminating zero, which is why
        // expected values end in \0. As a failed read also gives empty text, pass `result` to tell
        // it from an empty value.
        std::vector<BYTE> buffer(room);
        DWORD size = room;
        const LONG error = RegQueryValueEx(key, name, nullptr, nullptr, buffer.data(), &size);
        if (result != nullptr) {
            *result = error;
        }
        return error == ERROR_SUCCESS ? std::string(buffer.begin(), buffer.begin() + size) : "";
    }

    // The files the registry reads and writes are found here, so a test can plant one beforehand
    // or inspect it afterwards.
    CRegistryTestFolder m_registry;
};

// The same value name under the same path in both roots must not collide, in memory or on disk.
TEST_F(Registry, RootsAreKeptInTheirOwnFiles) {
    HKEY machine = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    HKEY user = Create(HKEY_CURRENT_USER, kProgramKey);
    ASSERT_EQ(SetText(machine, "DataFilePath", "/srv/machine/"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(user, "DataFilePath", "/home/user/"), ERROR_SUCCESS);
    // The s suffix makes a std::string that keeps the written \0: 13 characters and the zero, 14
    // bytes. A plain literal would be cut at the zero and never match.
    EXPECT_EQ(Query(machine, "DataFilePath"), "/srv/machine/\0"s);
    EXPECT_EQ(Query(user, "DataFilePath"), "/home/user/\0"s);
    RegCloseKey(machine);
    RegCloseKey(user);

    // The whole text is compared, so the header, the blank lines and a section for each parent key
    // are part of what is fixed here. The zero that ended the value is not written out.
    EXPECT_EQ(m_registry.System(),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tallowick]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
              "\"DataFilePath\"=\"/srv/machine/\"\n");
    EXPECT_NE(m_registry.Read("user.reg").value_or("").find("\"DataFilePath\"=\"/home/user/\""),
              std::string::npos);
    // Only the two files and their lock files: no passing file is left behind.
    EXPECT_EQ(m_registry.Names(), (std::set<std::string>{"system.reg", "system.reg.lock",
                                                         "user.reg", "user.reg.lock"}));
}

// Lookup ignores case for value names too, and a change must find the existing entry instead of
// adding a second one that differs only in case.
TEST_F(Registry, HandEditedFileIsReadAndKeyNamesIgnoreCase) {
    m_registry.WriteSystem(
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\tallowick\\GrimLore]\n\"datafilepath\"=\"/x/"
        "\"\n");
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "DataFilePath"), "/x/\0"s);
    ASSERT_EQ(SetText(key, "DATAFILEPATH", "/y/"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The names keep the case they were first written with.
    EXPECT_EQ(m_registry.System(),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\tallowick\\GrimLore]\n"
              "\"datafilepath\"=\"/y/\"\n");
}

TEST_F(Registry, OpenFindsOnlyExistingKeysAndCreatesNothing) {
    // Starts as a made-up non-null handle, so the null check below proves that a failed open
    // clears it.
    HKEY key = reinterpret_cast<HKEY>(uintptr_t{42});
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // Not even a lock file may appear, so looking up a missing key leaves the disk untouched.
    EXPECT_TRUE(m_registry.Names().empty());

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY again = nullptr;
    // A null path means the key behind the handle itself. The result is a second handle, which has
    // to be closed separately, and the disposition reports an existing key.
    ASSERT_EQ(
        RegCreateKeyEx(key, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    HKEY parent = nullptr;
    // Opens a parent that was never created by name, only on the way to kProgramKey.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "software\\TALLOWICK", parent), ERROR_SUCCESS);
    HKEY child = nullptr;
    EXPECT_EQ(Open(parent, "Grimlore", child), ERROR_SUCCESS);
    for (HKEY k : {key, again, parent, child}) {
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
    // The doubled backslash leaves an empty name in the middle of the path. That is a malformed
    // path, not a missing key, and has its own error.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\\\Tallowick", child), ERROR_BAD_PATHNAME);
}

// The size given back depends on the outcome. With 1,023 bytes of room for a 1,024-byte value it
// becomes 1,024, the room needed; for a missing value it stays as the caller passed it.
TEST_F(Registry, QueryCopiesOnlyWhatFits) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    const std::string text(1023, 'a');  // 1,024 bytes with the terminating zero
    ASSERT_EQ(SetText(key, "Fits", text), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "TooLong", text + "a"), ERROR_SUCCESS);

    struct Case {
        const char* name;
        DWORD room;
        LONG result;
        DWORD size;  // as given back
    };
    for (const Case& c :
         {Case{"Fits", 1024, ERROR_SUCCESS, 1024}, Case{"Fits", 1023, ERROR_MORE_DATA, 1024},
          Case{"TooLong", 1024, ERROR_MORE_DATA, 1025},
          Case{"Missing", 1024, ERROR_FILE_NOT_FOUND, 1024}}) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.room));
        // Filled with a byte that the texts do not contain, so a partial copy on failure would
        // show.
        std::vector<BYTE> buffer(c.room, 0xee);
        DWORD size = c.room;
        // No registry type used here has this number, so REG_SZ afterwards must have come from the
        // call.
        DWORD type = 99;
        EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, buffer.data(), &size), c.result);
        EXPECT_EQ(size, c.size);
        if (c.result == ERROR_SUCCESS) {
            EXPECT_EQ(type, REG_SZ);
            EXPECT_EQ(std::string(buffer.begin(), buffer.end() - 1), text);
        } else {
            EXPECT_EQ(buffer, std::vector<BYTE>(c.room, 0xee));  // left alone
        }
    }
    // A null buffer asks for the length alone. That succeeds even though the size passed in is 0,
    // and gives 1,024 characters plus the zero.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "TooLong", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 1025u);
    RegCloseKey(key);
}

// Data must come back byte for byte, without a zero being added or text being cut at one. The
// values are ones a text format could easily damage: a missing or embedded zero, a line break,
// high bytes, control bytes and no data at all.
TEST_F(Registry, ValuesKeepTheirTypeAndBytes) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    const std::vector<std::pair<DWORD, std::string>> values = {{REG_SZ, "no terminating zero"},
                                                               {REG_SZ, "two\0zeros\0"s},
                                                               {REG_SZ, "line\r\nbreak\0"s},
                                                               {REG_DWORD, "\xff\xff\xff\xff"},
                                                               {REG_BINARY, ""},
                                                               {REG_QWORD, "\1\2\3\4\5\6\7\x08"}};
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string name = "v" + std::to_string(i);
        ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, values[i].first,
                                reinterpret_cast<const BYTE*>(values[i].second.data()),
                                static_cast<DWORD>(values[i].second.size())),
                  ERROR_SUCCESS);
    }
    // Reads begin only after the last write, so each earlier value has also come through the
    // changes that followed it.
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string name = "v" + std::to_string(i);
        DWORD type = 0;
        std::vector<BYTE> buffer(64);
        DWORD size = 64;
        ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, &type, buffer.data(), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, values[i].first) << name;
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), values[i].second) << name;
    }
    // Null data is refused when a size is claimed for it; the empty REG_BINARY above passed a real
    // pointer with size 0.
    EXPECT_EQ(RegSetValueEx(key, "null data", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // A line break is refused in a name although it is accepted in data, as the third value above
    // shows.
    EXPECT_EQ(SetText(key, "two\nlines", "x"), ERROR_INVALID_PARAMETER);

    RegCloseKey(key);
}

// Indexes follow the order in which the values were set, and the default value, whose name is
// empty, takes its place among them like the rest.
TEST_F(Registry, EnumValueGivesEachValuesNameTypeAndData) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    ASSERT_EQ(SetText(key, "First", "one"), ERROR_SUCCESS);
    // 42 as a little-endian DWORD. The s suffix is needed to keep the three zero bytes; without it
    // the string would hold one byte while 4 are passed as its size.
    const std::string number = "\x2a\0\0\0"s;
    ASSERT_EQ(
        RegSetValueEx(key, "Second", 0, REG_DWORD, reinterpret_cast<const BYTE*>(number.data()), 4),
        ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "", "default"), ERROR_SUCCESS);

    struct Expected {
        std::string name;
        DWORD type;
        std::string data;
    };
    const std::vector<Expected> expected = {
        {"First", REG_SZ, "one\0"s}, {"Second", REG_DWORD, number}, {"", REG_SZ, "default\0"s}};
    for (DWORD index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        char name[16];
        // With no zeros in the buffer beforehand, the terminator found below must have been
        // written by the call.
        std::memset(name, 'x', sizeof name);
        // Goes in as the room including the terminating zero and comes out as the characters
        // without it: 16 in, 5 out for "First". It therefore has to be set again before each call.
        DWORD length = sizeof name;
        DWORD type = 99;
        BYTE data[16];
        DWORD size = sizeof data;
        ASSERT_EQ(RegEnumValue(key, index, name, &length, nullptr, &type, data, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(length, expected[index].name.size());
        // One character more than the length is compared, which takes in the terminator.
        EXPECT_EQ(std::string(name, length + 1), expected[index].name + '\0');
        EXPECT_EQ(type, expected[index].type);
        EXPECT_EQ(std::string(data, data + size), expected[index].data);
    }
    char name[16];
    DWORD length = sizeof name;
    // Index 3 is one past the last of the three values, which is how a caller's loop learns to
    // stop.
    EXPECT_EQ(RegEnumValue(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    // The size alone, and data that does not fit: the size needed, the buffer left alone.
    DWORD size = 0;
    length = sizeof name;
    // Index 2 is the default value: "default" is 7 characters and its zero makes 8 bytes.
    EXPECT_EQ(RegEnumValue(key, 2, name, &length, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    BYTE small[4] = {0xee, 0xee, 0xee, 0xee};
    size = sizeof small;
    length = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 2, name, &length, nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::vector<BYTE>(small, small + 4), std::vector<BYTE>(4, 0xee));
    RegCloseKey(key);
}

// A name that does not fit is not cut short: the call fails and leaves the buffer as it was.
TEST_F(Registry, EnumValueWritesNoMoreOfTheNameThanThereIsRoomFor) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    ASSERT_EQ(SetText(key, "Eight ch", "x"), ERROR_SUCCESS);
    // Room for 8 characters is too little: the terminating zero needs a ninth.
    for (const DWORD room : {DWORD{0}, DWORD{1}, DWORD{8}}) {
        SCOPED_TRACE(room);
        // The buffer is larger than the room announced, so writing past that room lands in the '#'
        // filling and is seen.
        std::vector<char> name(32, '#');
        DWORD length = room;
        EXPECT_EQ(RegEnumValue(key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_MORE_DATA);
        EXPECT_EQ(name, std::vector<char>(32, '#'));  // not a byte written
    }
    std::vector<char> name(32, '#');
    DWORD length = 9;
    ASSERT_EQ(RegEnumValue(key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(length, 8u);
    // Ten characters: the eight of the name, its zero, and one '#' showing that the write stopped
    // there.
    EXPECT_EQ(std::string(name.data(), 10), "Eight ch\0#"s);
    RegCloseKey(key);
}

TEST_F(Registry, EnumValueRefusesMissingArguments) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
    char name[8];
    DWORD length = sizeof name;
    BYTE data[8];
    // The name buffer and its length are both required, while type and data may be null, as the
    // calls above show.
    EXPECT_EQ(RegEnumValue(key, 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegEnumValue(key, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    // Data without its size.
    EXPECT_EQ(RegEnumValue(key, 0, name, &length, nullptr, nullptr, data, nullptr),
              ERROR_INVALID_PARAMETER);
    // A number that was not handed out as a handle must be turned away by the handle check.
    EXPECT_EQ(RegEnumValue(reinterpret_cast<HKEY>(uintptr_t{4711}), 0, name, &length, nullptr,
                           nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    // Opened before the key is deleted, because the last case needs a handle that is still valid
    // while its key is gone. The handles still open do not prevent the deletion.
    HKEY second = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, second), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, kProgramKey), ERROR_SUCCESS);
    length = sizeof name;
    EXPECT_EQ(RegEnumValue(second, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    RegCloseKey(second);
    RegCloseKey(key);
}

TEST_F(Registry, DeleteFollowsTheRegistryRules) {
    // Closing the handle at once does not remove the key; the tree stays for the deletions that
    // follow.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Tallowick\\Grimlore\\Download"));
    HKEY maker = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tallowick", maker), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(maker, "Grimlore"), ERROR_ACCESS_DENIED);  // it has a subkey
    EXPECT_EQ(RegDeleteKey(maker, "Missing"), ERROR_FILE_NOT_FOUND);
    // An empty path names the root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    // The subkey has to go first; then the same parent that was refused above can be deleted. Both
    // calls use another case than the key was made with.
    EXPECT_EQ(RegDeleteKey(maker, "grimlore\\download"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(maker, "GRIMLORE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(maker, "Grimlore"), ERROR_FILE_NOT_FOUND);
    HKEY gone = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, kProgramKey, gone), ERROR_FILE_NOT_FOUND);
    // Deleting a key leaves its parent in place, even when the parent has no subkeys left.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tallowick", gone), ERROR_SUCCESS);
    RegCloseKey(gone);
    RegCloseKey(maker);
}

// Two handles to one key see each other's changes at once, and a handle outlives its key: using it
// then gives ERROR_KEY_DELETED, though closing it still succeeds.
TEST_F(Registry, HandlesNameKeysNotSnapshots) {
    HKEY first = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    HKEY second = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, second), ERROR_SUCCESS);
    ASSERT_EQ(SetText(first, "v", "1"), ERROR_SUCCESS);
    EXPECT_EQ(Query(second, "v"), "1\0"s);

    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, kProgramKey), ERROR_SUCCESS);
    LONG result = 0;
    Query(second, "v", 1024, &result);
    EXPECT_EQ(result, ERROR_KEY_DELETED);
    EXPECT_EQ(SetText(second, "v", "2"), ERROR_KEY_DELETED);

    EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    // A closed handle is an error of its own. Although its key is deleted too, the answer is
    // ERROR_INVALID_HANDLE, so the handle is checked before the key.
    EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(first, "v", "3"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);
    // Root handles are not opened by the caller, and closing one simply reports success.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(Registry, MissingFolderIsCreatedWhenWriting) {
    // Points the registry at a folder several levels below one that exists, for the rest of this
    // test.
    const CScopedEnvironmentVariable deeper("GRIMLORE_REGISTRY_DIR",
                                            m_registry / "deep/er/registry");
    HKEY key = nullptr;
    // An empty path opens the root even with no folder or file behind it, so reading needs nothing
    // on disk.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "", key), ERROR_SUCCESS);  // an empty root
    RegCloseKey(key);
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, kProgramKey));
    EXPECT_TRUE(m_registry.Read("deep/er/registry/system.reg").has_value());
}

// GRIMLORE_REGISTRY_DIR is taken as it stands; otherwise a "grimlore" folder is used under
// XDG_CONFIG_HOME, or under .config in HOME. An empty variable counts as not set, a relative
// XDG_CONFIG_HOME is passed over, and a closing slash is not doubled: "/c/" gives "/c/grimlore".
TEST_F(Registry, FolderComesFromTheEnvironment) {
    struct Case {
        std::optional<std::string> registryDir;  // nothing: not set
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"/r", "/c", "/h", "/r"},
        {"", "/c/", "/h", "/c/grimlore"},
        {std::nullopt, "relative", "/h", "/h/.config/grimlore"},
        {std::nullopt, std::nullopt, "/h/", "/h/.config/grimlore"},
    };
    for (const Case& c : cases) {
        // All three are set or cleared for each case, so neither the user's own environment nor an
        // earlier case decides the result.
        const CScopedEnvironmentVariable registryDir("GRIMLORE_REGISTRY_DIR", c.registryDir);
        const CScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", c.configHome);
        const CScopedEnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(CRegistryStore::Folder(), c.folder);
    }
}

TEST_F(Registry, UnreadableFileIsAnEmptyRootAndIsNeverOverwritten) {
    // A folder in place of system.reg cannot be read, whoever runs the test.
    m_registry.MakeFolder("system.reg/inside");
    HKEY key = nullptr;
    // Reading gets by with an empty root, where the key is simply missing. Changing must not:
    // saving that empty root plus one key would replace contents that could not be read, so the
    // create below fails with ERROR_CANTREAD.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_CANTREAD);
    EXPECT_EQ(m_registry.Names("system.reg"), std::set<std::string>{"inside"});
}

TEST_F(Registry, ValueThatWouldMakeTheFileTooLargeToReadIsRefused) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, kProgramKey);
    ASSERT_EQ(SetText(key, "small", "kept"), ERROR_SUCCESS);
    // The text alone is as long as the largest file allowed, so with the header and key line
    // around it the file must exceed the limit.
    EXPECT_EQ(SetText(key, "huge", std::string(CRegistryStore::kMaxFileSize, 'x')),
              ERROR_CANTWRITE);
    // The refused change must leave no trace: the earlier value is still there and the new one
    // cannot be found.
    EXPECT_EQ(Query(key, "small"), "kept\0"s);
    LONG result = 0;
    Query(key, "huge", 1024, &result);
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, FileUpToSixteenMebibytesIsReadAndALargerOneIsNot) {
    // A value, then a comment line that makes the file exactly the size given.
    auto fileOf = [](size_t size) {
        std::string text =
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n\"v\"=\"x\"\n;";
        // One byte is held back for the newline, so the prefix, the filling and the newline add up
        // to exactly `size`. The filling follows the ';' and so belongs to the comment line.
        text.append(size - text.size() - 1, 'c');
        text += '\n';
        return text;
    };
    m_registry.WriteSystem(fileOf(CRegistryStore::kMaxFileSize));
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "v"), "x\0"s);
    RegCloseKey(key);

    // One byte over the limit is enough: the key in it is no longer found, and a change is refused
    // as for an unreadable file.
    const std::string tooLarge = fileOf(CRegistryStore::kMaxFileSize + 1);
    m_registry.WriteSystem(tooLarge);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_CANTREAD);
    // Compared with == inside EXPECT_TRUE, so a failure does not print two texts of this size.
    EXPECT_TRUE(m_registry.System() == tooLarge);  // never overwritten
}

// The .reg file is a symbolic link, as a dotfiles folder makes it.
class RegistryLink : public Registry {
  protected:
    void SetUp() override { m_registry.MakeFolder("dotfiles"); }
    static std::string LinkText(const std::string& link) {
        std::vector<char> text(4096);
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        return length < 0 ? "(not a link)" : std::string(text.data(), static_cast<size_t>(length));
    }
};

TEST_F(RegistryLink, ChangeGoesToTheLinksTargetAndTheLinkStays) {
    m_registry.Write("dotfiles/grimlore-system.reg",
                     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
                     "\"Old\"=\"kept\"\n");
    ASSERT_EQ(::chmod((m_registry / "dotfiles/grimlore-system.reg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("dotfiles/grimlore-system.reg", (m_registry / "system.reg").c_str()), 0);

    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Old"), "kept\0"s);
    ASSERT_EQ(SetText(key, "New", "written"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Newer", "written again"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "New"), "written\0"s);
    RegCloseKey(key);

    EXPECT_EQ(LinkText(m_registry / "system.reg"), "dotfiles/grimlore-system.reg");
    EXPECT_EQ(m_registry.Read("dotfiles/grimlore-system.reg").value_or(""),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
              "\"Old\"=\"kept\"\n\"New\"=\"written\"\n\"Newer\"=\"written again\"\n");
    EXPECT_EQ(ModeOf(m_registry / "dotfiles/grimlore-system.reg"), 0600u);
    // No passing file left in either folder.
    EXPECT_EQ(m_registry.Names(),
              (std::set<std::string>{"dotfiles", "system.reg", "system.reg.lock"}));
    EXPECT_EQ(m_registry.Names("dotfiles"), std::set<std::string>{"grimlore-system.reg"});
}

TEST_F(RegistryLink, ChainOfLinksAndALinkToAFileNotYetMadeAreFollowed) {
    // user.reg -> (absolute) dotfiles/middle.reg -> (relative) real/user.reg, not there yet.
    m_registry.MakeFolder("dotfiles/real");
    ASSERT_EQ(::symlink("real/user.reg", (m_registry / "dotfiles/middle.reg").c_str()), 0);
    ASSERT_EQ(
        ::symlink((m_registry / "dotfiles/middle.reg").c_str(), (m_registry / "user.reg").c_str()),
        0);
    HKEY key = Create(HKEY_CURRENT_USER, kProgramKey);
    ASSERT_EQ(SetText(key, "v", "1"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(LinkText(m_registry / "user.reg"), m_registry / "dotfiles/middle.reg");
    EXPECT_EQ(LinkText(m_registry / "dotfiles/middle.reg"), "real/user.reg");
    EXPECT_NE(m_registry.Read("dotfiles/real/user.reg").value_or("").find("\"v\"=\"1\""),
              std::string::npos);
    // Neither a passing file nor a lock file may be left beside the target.
    EXPECT_EQ(m_registry.Names("dotfiles/real"), std::set<std::string>{"user.reg"});
}

TEST_F(RegistryLink, LinkThatLeadsInACircleIsLeftAlone) {
    // The link names itself, so following it never reaches a file. The change must end with an
    // error, whichever it is, and not loop or replace the link.
    ASSERT_EQ(::symlink("system.reg", (m_registry / "system.reg").c_str()), 0);
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(LinkText(m_registry / "system.reg"), "system.reg");
}

// A chain of as many links as the system follows (40) leads to a file like a shorter one; one
// link more, and the file is out of reach and left alone.
TEST_F(RegistryLink, AChainOfAsManyLinksAsTheSystemFollowsIsFollowed) {
    for (const int links : {40, 41}) {
        SCOPED_TRACE(links);
        CTemporaryFolder registry;
        const CScopedEnvironmentVariable folder("GRIMLORE_REGISTRY_DIR", registry.Path());
        // system.reg -> link-N ... -> link-1 -> real.reg, links in all.
        std::string previous = "real.reg";
        for (int i = 1; i < links; ++i) {
            const std::string name = "link-" + std::to_string(i);
            ASSERT_EQ(::symlink(previous.c_str(), (registry / name).c_str()), 0);
            previous = name;
        }
        ASSERT_EQ(::symlink(previous.c_str(), (registry / "system.reg").c_str()), 0);
        HKEY key = nullptr;
        const LONG created = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (links == 40) {
            ASSERT_EQ(created, ERROR_SUCCESS);
            EXPECT_EQ(SetText(key, "v", "1"), ERROR_SUCCESS);
            RegCloseKey(key);
            EXPECT_NE(registry.Read("real.reg").value_or("").find("\"v\"=\"1\""),
                      std::string::npos);
        } else {
            EXPECT_NE(created, ERROR_SUCCESS);
            EXPECT_FALSE(registry.Read("real.reg").has_value());
        }
        EXPECT_EQ(LinkText(registry / "system.reg"), previous);
    }
}

TEST_F(Registry, FolderThatCannotBeMadeFailsTheChange) {
    // A plain file stands where a parent folder is needed, so the folder cannot be made, whatever
    // rights the test runs with.
    m_registry.Write("file", "not a folder");
    const CScopedEnvironmentVariable unmade("GRIMLORE_REGISTRY_DIR", m_registry / "file/registry");
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
}

// A download source's URL may hold a password: whatever the umask, and whatever mode a file
// had before, the files end up readable by their owner alone, and the folders made for them
// opened to their owner alone.
TEST_F(Registry, OnlyTheOwnerMayReadTheFilesWhateverTheUmask) {
    struct Case {
        const char* name;
        mode_t umask;
        std::optional<mode_t> before;  // the mode of the file there before; nothing: none there
        mode_t after;
    };
    const std::vector<Case> cases = {
        {"new, the usual umask", 022, std::nullopt, 0600},
        {"new, a strict umask", 077, std::nullopt, 0600},
        {"new, no umask", 0, std::nullopt, 0600},
        {"readable by everyone", 022, 0644, 0600},
        {"readable by everyone, a strict umask", 077, 0644, 0600},
        {"writable by everyone", 0, 0666, 0600},
        {"readable by the group", 022, 0640, 0600},
        {"executable by its owner", 022, 0700, 0600},
        {"the owner's alone", 022, 0600, 0600},
        {"stricter: the owner may only read", 022, 0400, 0400},
    };
    const std::pair<HKEY, const char*> roots[] = {{HKEY_LOCAL_MACHINE, "system.reg"},
                                                  {HKEY_CURRENT_USER, "user.reg"}};
    int number = 0;
    for (const Case& c : cases) {
        for (const auto& [root, file] : roots) {
            SCOPED_TRACE(std::string(c.name) + ", " + file);
            // Two folder levels that do not exist yet.
            const std::string top = "case" + std::to_string(++number);
            const std::string folder = m_registry / (top + "/grimlore");
            const CScopedEnvironmentVariable settings("GRIMLORE_REGISTRY_DIR", folder);
            const CScopedUmask mask(c.umask);
            if (c.before) {
                m_registry.MakeFolder(top + "/grimlore");
                m_registry.Write(top + "/grimlore/" + file,
                                 "REGEDIT4\n\n[Software]\n\"old\"=\"1\"\n");
                ASSERT_EQ(::chmod((folder + "/" + file).c_str(), *c.before), 0);
            }
            HKEY key = Create(root, kProgramKey);
            ASSERT_EQ(SetText(key, "Url", "http://ann:secret@example.test/x.csv"), ERROR_SUCCESS);
            EXPECT_EQ(Query(key, "Url"), "http://ann:secret@example.test/x.csv\0"s);
            RegCloseKey(key);
            EXPECT_EQ(ModeOf(folder + "/" + file), c.after);
            EXPECT_EQ(ModeOf(folder + "/" + file + ".lock"), 0600u);
            if (c.before) {
                HKEY old = nullptr;
                ASSERT_EQ(Open(root, "Software", old), ERROR_SUCCESS);
                EXPECT_EQ(Query(old, "old"), "1\0"s);
                RegCloseKey(old);
            } else {
                EXPECT_EQ(ModeOf(m_registry / top), 0700u);
                EXPECT_EQ(ModeOf(folder), 0700u);
            }
        }
    }
}

TEST_F(Registry, FolderThatExistsKeepsItsMode) {
    ASSERT_EQ(::chmod(m_registry.Path().c_str(), 0751), 0);
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, kProgramKey));
    EXPECT_EQ(ModeOf(m_registry.Path()), 0751u);
    EXPECT_EQ(ModeOf(m_registry / "system.reg"), 0600u);
}

// A symbolic link in place of the lock file could make or open a file anywhere the link
// leads: the change is refused and the link's target is not made.
TEST_F(Registry, LockFileIsNeverReachedThroughASymbolicLink) {
    m_registry.MakeFolder("elsewhere");
    ASSERT_EQ(::symlink((m_registry / "elsewhere/planted").c_str(),
                        (m_registry / "system.reg.lock").c_str()),
              0);
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(m_registry.Names("elsewhere"), std::set<std::string>{});
    EXPECT_FALSE(m_registry.Read("system.reg").has_value());
}

// Writers that change the same file at once, each its own values.
void WriteValues(const std::string& writer, int count) {
    HKEY key = nullptr;
    // A writer that cannot open the key just leaves; its values are then missing from the count
    // that the parent makes.
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = writer + "-" + std::to_string(i);
        RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                      static_cast<DWORD>(name.size() + 1));
    }
    RegCloseKey(key);
}

// A writer that saved from an outdated copy of the file would drop values added by others in
// between. Threads within one process and separate processes are both set against each other, as a
// lock may hold for one and not the other.
TEST_F(Registry, ConcurrentWritersKeepEachOthersValues) {
    constexpr int kProcesses = 6;
    constexpr int kThreads = 2;
    constexpr int kValues = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit: returning would run the rest of the test run a
        // second time. _exit does not wait for threads either, hence the joins before it.
        if (pid == 0) {
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back(WriteValues, "p" + std::to_string(p) + "t" + std::to_string(t),
                                     kValues);
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Catches a crashed child. A failed write does not change the exit status and shows only
        // in the count below.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kProgramKey, key), ERROR_SUCCESS);
    int found = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kValues; ++i) {
                const std::string name =
                    "p" + std::to_string(p) + "t" + std::to_string(t) + "-" + std::to_string(i);
                // Each value holds its own name, so a value stored under the wrong name is not
                // counted. All 6 * 2 * 15 = 180 must be found.
                found += Query(key, name.c_str()) == name + '\0' ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(found, kProcesses * kThreads * kValues);
    RegCloseKey(key);
}

}  // namespace
