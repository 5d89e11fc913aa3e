// Backup and restore: a round trip of every kind of value and the files,
// what the skip patterns leave out, and hostile backups that must not write
// outside the editor's folder nor turn one value into others.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "EditorMessage.h"
#include "SettingsBackup.h"
#include "SetupTestSupport.h"
#include "kernel/AtomicFile.h"
#include "kernel/ProgramFolderView.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

// The tests put values below a registry key of their own and files into a temporary folder, let
// CSettingsBackup turn them into one text with Build, and check what Restore makes of such a text.
// The fixture ties a CValueStore and a backup to that key and folder and sets what to skip and
// which files to include. One test runs the restore in a child process and kills it; the last goes
// through the editor's own commands.
struct BackupFixture {
    explicit BackupFixture(const char* name) : key(TestKey(name)), folder(vtest::MakeTempSubdir(name)) {
        store.SetEntryBase(u"HKCU," + key, u"/x/setup.ini");
        backup.m_present = TRUE;
        // Whole sections by name, and below single values as "Section,Value". The spaces around
        // the bar are ignored in matching.
        backup.m_skipSections = u"Restore | Remote";
        backup.m_skipEntries = u"Settings,FirstStart|Sleep,Once*";
        // Governs both directions: Build picks files by these patterns, and Restore writes no file
        // that is not covered, as notlisted.txt shows below.
        backup.m_files = u"effects.data|*.vdl";
        backup.m_folder = CString(folder.c_str());
    }
    CString key;
    std::string folder;
    CValueStore store;
    CSettingsBackup backup;
};

// A pattern has to cover the whole name, without regard to case, and a star stands for the rest:
// "Sleep,Once*" takes OnceTimestamp but not Snooze, and "Remote" does not take "Remotes". An empty
// list matches nothing.
TEST(SetupBackup, MatchesSkipPatterns) {
    EXPECT_TRUE(MatchSkipPattern(u"Remote|Notifications", u"remote"));
    EXPECT_TRUE(MatchSkipPattern(u" Sleep,Once* ", u"SLEEP,OnceTimestamp"));
    EXPECT_FALSE(MatchSkipPattern(u"Sleep,Once*", u"Sleep,Snooze"));
    EXPECT_FALSE(MatchSkipPattern(u"Remote", u"Remotes"));
    EXPECT_FALSE(MatchSkipPattern(u"", u"Remote"));
}

TEST(SetupBackup, RoundTripsValuesAndFiles) {
    BackupFixture f("RoundTrip");
    const CString settings = f.key + u"\\Settings";
    WriteRegistryString(HKEY_CURRENT_USER, settings, u"Proxy", u"say \"hi\"");
    // The largest DWORD. It has to be written unsigned, as 4294967295; written as -1 it would be
    // refused on the way back.
    WriteRegistryDWord(HKEY_CURRENT_USER, settings, u"Big", 4294967295u);
    // This value and the next two are left out in different ways: by exact entry, by the star
    // pattern and by section.
    WriteRegistryDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333);
    WriteRegistryDWord(HKEY_CURRENT_USER, f.key + u"\\Sleep", u"OnceTimestamp", 77);
    WriteRegistryDWord(HKEY_CURRENT_USER, f.key + u"\\Restore", u"LastPos", 5);
    const BYTE bytes[3] = {1, 2, 3};
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, settings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(k, u"Blob", 0, REG_BINARY, bytes, 3);
    // A name of 300 characters and data over 520 bytes keep the values after them.
    const DWORD seven = 7;
    RegSetValueEx(k, CString(u'n', 300), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), sizeof seven);
    const std::u16string longText(400, u'y');
    // 802 bytes are 400 characters and the terminating zero, at 2 bytes each.
    RegSetValueEx(k, u"Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()), 802);
    WriteRegistryString(HKEY_CURRENT_USER, settings, u"Zlast", u"kept");
    RegCloseKey(k);
    // The length of 4 is given because the content holds a zero byte: the two-byte mark FF FE,
    // then x as 78 00.
    vtest::WriteWholeFile(f.folder + "/effects.data", std::string("\xFF\xFEx\0", 4));  // UTF-16: comes back as UTF-8
    vtest::WriteWholeFile(f.folder + "/a.vdl", "list\r\n");
    vtest::WriteWholeFile(f.folder + "/other.txt", "not backed up");

    const CString text = f.backup.Build(f.store);
    const std::string utf8 = Utf8(text);
    // Quotes inside a value are not escaped. The restore takes off the outer pair alone, so say
    // "hi" comes back whole.
    EXPECT_NE(utf8.find("Proxy = \"say \"hi\"\""), std::string::npos);
    EXPECT_NE(utf8.find("Big = 4294967295\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("; unsupported type for Blob"), std::string::npos);
    EXPECT_NE(utf8.find("Zlast = \"kept\""), std::string::npos);
    EXPECT_EQ(utf8.find("FirstStart"), std::string::npos);
    EXPECT_EQ(utf8.find("OnceTimestamp"), std::string::npos);
    EXPECT_EQ(utf8.find("[Restore]"), std::string::npos);
    EXPECT_NE(utf8.find("[[FILE:a.vdl]]\r\nlist\r\n"), std::string::npos);
    EXPECT_EQ(utf8.find("other.txt"), std::string::npos);

    // Restored below another base, so that only what the backup holds is there.
    BackupFixture g("RoundTripBack");
    // The values go below a new key but the files into the first folder. effects.data is removed
    // before the restore, so finding it later proves it was written.
    g.backup.m_folder = f.backup.m_folder;
    remove((f.folder + "/effects.data").c_str());
    g.backup.Restore(text, g.store);
    const CString restored = g.key + u"\\Settings";
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, restored, CString(u'n', 300), 0), 7u);
    // The fallback of 0 shows that the skipped value was not restored; the source had 333.
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, restored, u"FirstStart", 0), 0u);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, restored, u"Proxy", u""), u"say \"hi\"");
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, restored, u"Big", 0), 4294967295u);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, restored, u"Zlast", u""), u"kept");
    EXPECT_EQ(vtest::ReadWholeFile(f.folder + "/effects.data"), "\xEF\xBB\xBFx");
    EXPECT_EQ(vtest::ReadWholeFile(f.folder + "/a.vdl"), "\xEF\xBB\xBFlist\r\n");
}

// In the program folder the editor backs up and restores the files as the
// player sees them: a list the player wrote (in the user's copy) is backed
// up beside a shipped file, and a restore writes the user's copy, never the
// shipped folder.
TEST(SetupBackup, FilesOfTheProgramFolderAsThePlayerSeesThem) {
    BackupFixture f("ProgramFolder");
    // Makes the fixture's folder count as the program folder until the end of the test, so writes
    // into it go to the user's copies.
    vtest::ScopedEnv programDir("VELL_PROGRAM_DIR", f.folder);
    vtest::WriteWholeFile(f.folder + "/effects.data", "shipped\r\n");
    const CString list = CString(f.folder.c_str()) + u"/a.vdl";
    ASSERT_TRUE(vell::AtomicWriteFile(list, "list\r\n", 6));  // as the player writes it
    const std::string userList = vell::UserCopyPath(f.folder + "/a.vdl");
    ASSERT_EQ(vtest::ReadWholeFile(userList), "list\r\n");

    const std::string text = Utf8(f.backup.Build(f.store));
    EXPECT_NE(text.find("[[FILE:a.vdl]]\r\nlist\r\n"), std::string::npos);
    EXPECT_NE(text.find("[[FILE:effects.data]]\r\nshipped\r\n"), std::string::npos);

    // Removes the user's copy through the program folder's path, so that the restore has to create
    // it again.
    ASSERT_TRUE(DeleteFile(list));
    f.backup.Restore(CString(vell::FromUtf8(text).c_str()), f.store);
    EXPECT_EQ(vtest::ReadWholeFile(userList), "\xEF\xBB\xBFlist\r\n");
    EXPECT_EQ(vtest::ReadWholeFile(vell::UserCopyPath(f.folder + "/effects.data")), "\xEF\xBB\xBFshipped\r\n");
    // Still without the UTF-8 mark that restored files get, so the shipped file was not rewritten.
    EXPECT_EQ(vtest::ReadWholeFile(f.folder + "/effects.data"), "shipped\r\n");
    EXPECT_FALSE(std::filesystem::exists(f.folder + "/a.vdl"));
}

// Each of these would be read back as something else, so Build writes a comment line with the
// value's name in its place.
TEST(SetupBackup, LeavesOutWhatTheFormatCannotCarry) {
    BackupFixture f("Unsupported");
    const CString settings = f.key + u"\\Settings";
    // Written out, the second line would restore as a separate value named a.
    WriteRegistryString(HKEY_CURRENT_USER, settings, u"Multi", u"line one\r\na=b");
    // The marker opens a file block wherever the restore meets it, so a value must not carry it
    // into the backup.
    WriteRegistryString(HKEY_CURRENT_USER, settings, u"Mark", u"x[[FILE:../y]]");
    // A line is split at its equals sign: the name a=b would come back as a value a.
    WriteRegistryDWord(HKEY_CURRENT_USER, settings, u"a=b", 1);
    // A line that begins with "#" or ";" is a comment to the restore.
    WriteRegistryDWord(HKEY_CURRENT_USER, settings, u"#hash", 2);
    WriteRegistryString(HKEY_CURRENT_USER, settings, u";semi", u"x");
    const std::string utf8 = Utf8(f.backup.Build(f.store));
    EXPECT_NE(utf8.find("; unsupported value for Multi"), std::string::npos);
    EXPECT_NE(utf8.find("; unsupported value for Mark"), std::string::npos);
    EXPECT_NE(utf8.find("; unsupported value for a=b"), std::string::npos);
    EXPECT_NE(utf8.find("; unsupported value for #hash"), std::string::npos);
    EXPECT_NE(utf8.find("; unsupported value for ;semi"), std::string::npos);
    EXPECT_EQ(utf8.find("[[FILE:"), std::string::npos);
}

TEST(SetupBackup, HostileBackupsWriteOnlyWhatTheyMay) {
    BackupFixture f("Hostile");
    const std::string outside = vtest::MakeTempSubdir("outside");
    const CString settings = f.key + u"\\Settings";
    // Proxy opens a quote that its line does not close, b is neither quoted nor a number, and the
    // numbers are below 0, one above the largest DWORD and not decimal. Good comes after them and
    // shows that a refused line does not stop the rest. The first two files end in .vdl, so the
    // name pattern alone would not keep them out.
    const std::string text = "[Settings]\r\n"
                             "Proxy = \"line one\r\n"
                             "a = b\r\n"
                             "Negative = -1\r\n"
                             "TooBig = 4294967296\r\n"
                             "Hex = 0x10\r\n"
                             "Good = 12\r\n"
                             "[[FILE:../escaped.vdl]]\r\nbad\r\n"
                             "[[FILE:" + outside + "/abs.vdl]]\r\nbad\r\n"
                             "[[FILE:notlisted.txt]]\r\nbad\r\n"
                             "[[FILE:ok.vdl]]\r\ngood\r\n";
    f.backup.Restore(CString(vell::FromUtf8(text).c_str()), f.store);
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, settings, u"Good", 0), 12u);
    for (const char16_t* name : {u"Proxy", u"a", u"Negative", u"TooBig", u"Hex"}) {
        DWORD type = 0;
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, settings, 0, KEY_READ, &k), ERROR_SUCCESS);
        // Asks for the value itself instead of reading it with a fallback, so that a value stored
        // as 0 or as an empty string would also be noticed.
        EXPECT_NE(RegQueryValueEx(k, name, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS) << Utf8(name);
        RegCloseKey(k);
    }
    EXPECT_FALSE(std::filesystem::exists(f.folder + "/../escaped.vdl"));
    EXPECT_FALSE(std::filesystem::exists(outside + "/abs.vdl"));
    EXPECT_FALSE(std::filesystem::exists(f.folder + "/notlisted.txt"));
    // The line break that closes the block is not part of the file: "good\r\n" at the end of the
    // backup gives "good".
    EXPECT_EQ(vtest::ReadWholeFile(f.folder + "/ok.vdl"), "\xEF\xBB\xBFgood");
}

// ---- a restore cut short ---------------------------------------------------------------------

constexpr int kRestoredValues = 4000;

// Four digits give V0000 to V3999. The child's backup file, the old values and the count all have
// to use the same names.
CString ValueName(int i) {
    CString name;
    name.Format(u"V%04d", i);
    return name;
}

// Restores the backup file args[1] below the key args[0]; says on the signal
// args[2] that it starts.
VELL_TEST_CHILD(restore_backup) {
    CValueStore store;
    store.SetEntryBase(u"HKCU," + CString(vell::FromUtf8(args.at(0)).c_str()), u"/x/setup.ini");
    CSettingsBackup backup;
    backup.m_present = TRUE;
    CString text;
    // Read before the signal, so that the parent's kill falls into the restore and not into the
    // preparation.
    if (!CIniFile::ReadTextFile(CString(vell::FromUtf8(args.at(1)).c_str()), text, 0)) return 10;
    vtest::PipeSignal started(args.at(2));
    started.KeepSignallingEnd();
    started.Signal();
    return backup.Restore(text, store) ? 0 : 11;
}

// A restore killed part-way (10 of 30 such kills once left a mix of old and
// new values) leaves all the old settings or all the new ones.
TEST(SetupBackup, RestoreCutShortLeavesOldOrNewSettingsNeverAMix) {
    const CString key = TestKey("CutShort"), values = key + u"\\Values";
    const std::string file = vtest::MakeTempSubdir("cutshort") + "/settings.vsb";
    std::string text = "\xEF\xBB\xBF[Values]\r\n";
    // Values run from 1 to 4000 and none is 0, because 0 marks a value that still has its old
    // setting.
    for (int i = 0; i < kRestoredValues; ++i) text += Utf8(ValueName(i)) + " = " + std::to_string(i + 1) + "\r\n";
    ASSERT_TRUE(vtest::WriteWholeFile(file, text));
    std::vector<vell::RegValueWrite> old;
    for (int i = 0; i < kRestoredValues; ++i)
        old.push_back(vell::RegValueWrite::DWord(HKEY_CURRENT_USER, values.Str(), ValueName(i).Str(), 0));
    // How many values the restore has written.
    auto restored = [&] {
        HKEY k = nullptr;
        int count = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, values, 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
        for (int i = 0; i < kRestoredValues; ++i) {
            DWORD v = 0, size = sizeof v;
            if (RegQueryValueEx(k, ValueName(i), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) ==
                    ERROR_SUCCESS &&
                v != 0)
                ++count;
        }
        RegCloseKey(k);
        return count;
    };
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Sets the 4000 values back to 0, since an earlier round may have completed its restore.
        ASSERT_EQ(vell::RegWriteValuesAt(old), ERROR_SUCCESS);
        vtest::PipeSignal started;
        int pid = vtest::StartChild("restore_backup", {Utf8(key), file, started.Arg()});
        started.KeepWaitingEnd();
        ASSERT_TRUE(started.Wait());
        // Killed as it starts, or as soon as its first value shows.
        bool ended = false;
        // Even rounds skip this loop and kill at once. Odd rounds poll until V0000 is no longer 0
        // or the child has ended; -2 means it is still running.
        for (DWORD first = 0; round % 2 && !ended;) {
            ended = vtest::WaitChildFor(pid, 0) != -2;
            if (vell::RegReadDWord(HKEY_CURRENT_USER, values, ValueName(0), first) && first != 0) break;
        }
        // A child that has ended was already waited for, and its process number may belong to
        // another process by now, so it must not be killed.
        if (!ended) {
            ::kill(pid, SIGKILL);
            // The count below must not start while the child may still be writing.
            vtest::WaitChild(pid);
        }
        int count = restored();
        EXPECT_TRUE(count == 0 || count == kRestoredValues) << count << " of " << kRestoredValues << " values restored";
    }
}

// With an ini file as the base, a restore replaces the file's text. Edits pending from before must
// not return with the next save, or the restored file would be changed at once.
TEST(SetupBackup, IniRestoreThenSaveKeepsTheRestoredText) {
    const std::string dir = vtest::MakeTempSubdir("inirestore");
    vtest::WriteWholeFile(dir + "/values.ini", "[Sound]\r\nVolume=1\r\n");
    CValueStore store;
    // A base without a registry root names an ini file beside setup.ini.
    store.SetEntryBase(u"values.ini", CString((dir + "/setup.ini").c_str()));
    CSettingsBackup backup;
    backup.m_folder = CString(dir.c_str());
    store.SetStringValue(u"Sound,Name", u"edited");
    backup.Restore(u"[Sound]\r\nVolume=9\r\n", store);
    // The store has to read the restored file and not answer from the text it had before, where
    // Volume was 1.
    EXPECT_EQ(store.GetDWordValue(u"Sound,Volume", 0), 9u);
    store.CommitValues();
    // The pending Name is gone: committing after the restore leaves just what the backup held.
    EXPECT_EQ(vtest::ReadWholeFile(dir + "/values.ini"), "\xEF\xBB\xBF[Sound]\r\nVolume=9\r\n");
}

}  // namespace

namespace {

// Uses the editor's frame, folder and collected messages from EditorTest, so that backup and
// restore run as the editor's commands, with their messages and the refreshed page.
class SetupBackupCommands : public EditorTest {
protected:
};

TEST_F(SetupBackupCommands, ABackupRestoresAChangedValueAndAFailedOneIsReported) {
    ASSERT_TRUE(Open("[Setup]\r\nEntryBase=HKCU,Software\\VellTest\\Commands\r\n[Backup]\r\n[Main]\r\nLabel=Name\r\n"
                     "Type=Text\r\nEntry=Values,Name\r\n"));
    const CString values = u"Software\\VellTest\\Commands\\Values";
    WriteRegistryString(HKEY_CURRENT_USER, values, u"Name", u"before");
    const CString path = CString(folder.c_str()) + u"/VellSetup.vsb";
    ASSERT_TRUE(frame->BackupTo(path));
    EXPECT_NE(vtest::ReadWholeFile(Utf8(path)).find("[Values]\r\nName = \"before\""), std::string::npos);
    // Changed after the backup, so that the restore has something to undo.
    WriteRegistryString(HKEY_CURRENT_USER, values, u"Name", u"after");
    frame->RestoreFrom(path);
    Pump();
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, values, u"Name", u""), u"before");
    // The open page shows the restored value as well, not just the registry.
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(0)), "before");
    // Success is silent. That also leaves the list empty for the failure below, which must add
    // exactly one message.
    EXPECT_TRUE(messages.empty());

    // The folders in this path do not exist, so the file cannot be created.
    EXPECT_FALSE(frame->BackupTo(CString(folder.c_str()) + u"/missing/folder/x.vsb"));
    EXPECT_EQ(messages, (std::vector<std::string>{"The backup could not be written."}));
}

}  // namespace
