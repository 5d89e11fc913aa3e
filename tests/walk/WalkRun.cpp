// WalkRun.cpp: a walk as a child process and the verdict on its findings.
#include "WalkRun.h"

#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "KnownFaults.h"
#include "TestSupport.h"

namespace walk {

namespace fs = std::filesystem;

namespace {

// A walk that has not ended after this long hangs.
constexpr int kWalkCapMs = 10 * 60 * 1000;

// Splits the pattern at each bar and tries the pieces from left to right with fnmatch. For "edit
// 1*|spin 7" against "spin 7", the first piece fails, start moves to 8, and the second piece
// matches. An empty piece matches only empty text. The pattern must not be null, since it goes
// straight into a std::string.
bool Matches(const char* pattern, const std::string& text) {
    // "a|b": either.
    std::string p(pattern);
    size_t start = 0;
    for (;;) {
        size_t bar = p.find('|', start);
        std::string one = p.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (fnmatch(one.c_str(), text.c_str(), 0) == 0) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

bool Applies(const KnownFault& k, const std::string& program, const std::string& size) {
    return Matches(k.program, program) && Matches(k.sizes, size);
}

// The finding's detail and picture are not compared, so rewording a detail leaves the table
// entries matching, while renaming a screen, check or control does not.
bool Explains(const KnownFault& k, const Finding& f) {
    return Matches(k.screen, f.screen) && Matches(k.check, f.check) && Matches(k.control, f.control);
}

// The build's program folder as a fresh folder of its own: programs and
// libraries linked, everything else (data files) copied.
void MakeProgramFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(VELL_BIN_DIR)) {
        const fs::path target = fs::path(folder) / entry.path().filename();
        const std::string name = entry.path().filename().string();
        // Catches both a plain "libx.so" and a versioned "libx.so.2"; the next line adds files
        // that are no library by name but have the owner's execute bit.
        bool code = name.size() > 3 && (name.compare(name.size() - 3, 3, ".so") == 0 || name.find(".so.") != std::string::npos);
        if (entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none) code = true;
        if (code || entry.is_directory())
            fs::create_symlink(entry.path(), target);
        else
            fs::copy_file(entry.path(), target);
    }
}

}  // namespace

std::string WalkOutDir(const std::string& program, const std::string& size) {
    return std::string(VELL_WALK_DIR) + "/" + program + "-" + size;
}

void RunWalk(const std::string& program, const std::string& size, const std::string& childName,
             const std::function<std::vector<std::string>(const std::string&)>& prepare) {
    // The folder is emptied first, so that a findings.txt from an earlier run cannot be taken for
    // this one's.
    const std::string out = WalkOutDir(program, size);
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string programDir = vtest::MakeTempSubdir("program");
    MakeProgramFolder(programDir);
    // The child's first two arguments are fixed and what prepare returns follows them. prepare
    // runs once the program folder is filled, so it can add to or change the files there.
    std::vector<std::string> childArgs{out, size};
    if (prepare)
        for (const std::string& arg : prepare(programDir)) childArgs.push_back(arg);
    const std::string home = vtest::MakeTempSubdir("home");

    // These have to be set before StartChild, because the child takes its environment as it
    // starts.
    vtest::ScopedEnv homeEnv("VELL_HOME", home);
    vtest::ScopedEnv dirEnv("VELL_PROGRAM_DIR", programDir);
    vtest::ScopedEnv screenEnv("VELL_SCREEN", size);
    vtest::ScopedEnv displayEnv("VELL_DISPLAY", "headless");
    // What the player plays goes on for the walk's time, as it would for a user.
    vtest::ScopedEnv audioEnv("VELL_AUDIO", "null");
    // Help pages and other documents open nowhere.
    vtest::ScopedEnv openEnv("VELL_OPEN_COMMAND", "true");
    int pid = vtest::StartChild(childName, childArgs);
    ASSERT_GT(pid, 0);
    int status = vtest::WaitChildFor(pid, kWalkCapMs);
    // The killed child is waited for as well, so that it is reaped. The status stays -2, which
    // keeps the two messages below from reporting the same hang again.
    if (status == -2) {
        kill(pid, SIGKILL);
        vtest::WaitChild(pid);
        ADD_FAILURE() << "the walk of " << program << " at " << size << " hangs; its pictures are in " << out;
    }
    const std::vector<Finding> findings = WalkRecord::Read(out + "/findings.txt");
    if (status != -2 && !fs::exists(out + "/findings.txt"))
        ADD_FAILURE() << "the walk of " << program << " at " << size << " ended (status " << status
                      << ") without its findings; its pictures are in " << out;
    else if (status != 0 && status != -2)
        ADD_FAILURE() << program << " ended with status " << status << " after the walk";

    // One counter for each table entry, at the same index. The table's last entry has a null item,
    // which is what ends the loops over it.
    std::vector<int> explained(std::size(kKnownFaults), 0);
    std::ostringstream known;
    for (const Finding& f : findings) {
        bool intended = false;
        // Intended behaviour is asked first, and a finding it covers does not count toward any
        // known fault. A known fault whose findings are all covered here would therefore be
        // reported below as no longer seen.
        for (size_t k = 0; kIntended[k].item && !intended; ++k)
            intended = Applies(kIntended[k], program, size) && Explains(kIntended[k], f);
        if (intended) continue;
        int which = -1;
        // The first matching entry takes the finding. If a broad entry stands before a narrower
        // one that fits the same finding, the narrower one's count stays 0 and it fails below, so
        // narrow entries belong first.
        for (size_t k = 0; kKnownFaults[k].item && which < 0; ++k)
            if (Applies(kKnownFaults[k], program, size) && Explains(kKnownFaults[k], f)) which = int(k);
        if (which >= 0) {
            ++explained[size_t(which)];
            known << "  [" << kKnownFaults[which].item << "] " << f.screen << " | " << f.check << " | " << f.control
                  << "\n";
            continue;
        }
        ADD_FAILURE() << program << " " << size << ": " << f.check << " on \"" << f.screen << "\"\n  control: "
                      << (f.control.empty() ? "-" : f.control) << "\n  " << f.detail << "\n  picture: " << f.picture;
    }
    for (size_t k = 0; kKnownFaults[k].item; ++k)
        if (Applies(kKnownFaults[k], program, size) && !explained[k])
            ADD_FAILURE() << "known fault no longer seen at " << size << ", strike it from KnownFaults.h: ["
                          << kKnownFaults[k].item << "] " << kKnownFaults[k].screen << " | " << kKnownFaults[k].check
                          << " | " << kKnownFaults[k].control;
    if (!known.str().empty()) std::printf("Known faults the walk saw (%s, %s):\n%s", program.c_str(), size.c_str(), known.str().c_str());
    std::printf("The walk's pictures: %s\n", out.c_str());
}

int RunProgramWithWalk(const std::string& outDir, vell::WinMainProc winMain,
                       const std::function<void(WalkDriver&, WalkRecord&)>& walk) {
    // The walker thread uses record and ui by reference, so both are declared before it and
    // outlive the join.
    WalkRecord record(outDir);
    WalkDriver ui;
    std::thread walker([&] {
        walk(ui, record);
        // Done or given up: whatever is still open ends with the program.
        if (!ui.Ended()) {
            record.Fail("end", "the program was still running after the walk");
            // PostQuitMessage posts to the queue of the thread that calls it, so it has to run on
            // the UI thread and not on the walker.
            ui.Do([] { PostQuitMessage(0); });
        }
    });
    char name[] = "program";
    char* argv[] = {name, nullptr};
    int status = vell::AfxRunWinMain(1, argv, winMain);
    // The order matters: ProgramEnded releases a walker still waiting for an idle moment that will
    // not come, join then lets it finish, and only after that is the record written, with no other
    // thread adding to it.
    ui.ProgramEnded();
    walker.join();
    record.Write(outDir + "/findings.txt");
    return status;
}

}  // namespace walk
