// Tests of the recovery file written when a signal ends the editor with unsaved changes: the real
// handler in a child process for each signal, and the writer itself for the names it tries.
#include "editor_test_support.h"
#include "interruption.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace editortest;

namespace {

// A started editor on the plain 8 x 6 map, with 5 bytes past the map.
struct InterruptedRun {
    // The folder is declared first because members are built in declaration order, and mapPath
    // asks it for a file name.
    TemporaryFolder folder;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    std::string mapPath = folder.file("level.map");
    // 48 cells of 3 fill the 8 x 6 map; the 5 bytes after them must come through into the recovery
    // file unchanged.
    std::string map = std::string(48, '\3') + "tail!";

    InterruptedRun() {
        writeFile(folder.file("level.til"), descriptionText(plainDescription(), "1\n"));
        writeFile(mapPath, map);
        const std::string sheet = std::string(EXAMPLES_DIR) + "/forest.dib";
        std::string error;
        EXPECT_TRUE(startEditor(*editor, EditorPaths{sheet, folder.file("level.til"), mapPath}, error))
            << error;
    }
    // Changes a cell and marks the map modified directly, as a command would, without going
    // through the keys.
    void edit() {
        editor->level.mapCells[2] = 7;
        editor->state.modified = 1;
    }
    // The recovery file expected after edit: the whole map file, tail included, with byte 2
    // changed.
    std::string edited() const {
        std::string bytes = map;
        bytes[2] = 7;
        return bytes;
    }
};

// The handler runs in a forked child so that the signal ends only the child. The parent reads what
// the child printed through a pipe, then checks that the child died of that same signal, that the
// map file is as it was and that the recovery file holds the edits.
TEST(Interruption, EachSignalWritesTheRecoveryFileNotTheMapAndEndsTheProgramAsBefore) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        InterruptedRun run;
        run.edit();
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's standard output goes into the pipe, where the parent reads the message.
            dup2(output[1], STDOUT_FILENO);
            guardAgainstInterruption(*run.editor);
            raise(signalNumber);
            _exit(0); // not reached: the signal ends the child
        }
        // The parent closes its own write end so that the read sees the end of the pipe once the
        // child is gone, instead of waiting on an end the parent itself holds open.
        close(output[1]);
        char text[512] = {};
        const ssize_t length = read(output[0], text, sizeof text - 1);
        close(output[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A signal, not the _exit after raise, must have ended the child.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(std::string(text, length > 0 ? static_cast<size_t>(length) : 0),
                  "error: interrupted, the map is not written: edits saved to " + run.mapPath +
                      ".recovered\n");
        EXPECT_EQ(readFile(run.mapPath), run.map);
        EXPECT_EQ(readFile(run.mapPath + ".recovered"), run.edited());
    }
}

// The writer returns false when nothing is modified and after endInterruptionGuard. With
// ".recovered" already taken it writes ".recovered-1" and leaves the older file as it was.
TEST(Interruption, NothingIsWrittenWithoutChangesAndATakenNameIsNeverReplaced) {
    InterruptedRun run;
    guardAgainstInterruption(*run.editor);
    // Captures what the writer prints, here called in the same process with no signal raised.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeRecoveryOnInterruption());
    run.edit();
    writeFile(run.mapPath + ".recovered", "older");
    EXPECT_TRUE(writeRecoveryOnInterruption());
    const std::string printed = testing::internal::GetCapturedStdout();
    endInterruptionGuard();
    EXPECT_FALSE(writeRecoveryOnInterruption()); // no editor guarded any more
    EXPECT_EQ(printed,
              "error: interrupted, the map is not written: edits saved to " + run.mapPath + ".recovered-1\n");
    EXPECT_EQ(readFile(run.mapPath + ".recovered"), "older");
    EXPECT_EQ(readFile(run.mapPath + ".recovered-1"), run.edited());
    EXPECT_EQ(readFile(run.mapPath), run.map);
}

// With a flags file beside the description, edited bits go to that path plus ".recovered" in
// metatileFlagsText's form, reported on a second line, while the flags file itself keeps its text.
// Bytes 2 and 3 read as ladder and solid ladder under the names solid, ladder.
TEST(Interruption, EditedFlagsGoToARecoveryFileOfTheirOwnWrittenAsTheFlagsFileWouldBe) {
    InterruptedRun run;
    const std::string flagsPath = run.folder.file("level.flags");
    writeFile(flagsPath, "flags solid ladder\n");
    std::string error;
    // Starting the same editor again loads the level with the flags file that now sits beside
    // level.til.
    ASSERT_TRUE(startEditor(
        *run.editor,
        EditorPaths{std::string(EXAMPLES_DIR) + "/forest.dib", run.folder.file("level.til"), run.mapPath},
        error))
        << error;
    run.edit();
    run.editor->level.flags.bits[0] = 2;
    run.editor->level.flags.bits[123] = 3;
    guardAgainstInterruption(*run.editor);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(writeRecoveryOnInterruption());
    const std::string printed = testing::internal::GetCapturedStdout();
    endInterruptionGuard();
    EXPECT_EQ(printed, "error: interrupted, the map is not written: edits saved to " + run.mapPath +
                           ".recovered\nerror: interrupted, the flags are not written: flags saved to " +
                           flagsPath + ".recovered\n");
    EXPECT_EQ(readFile(flagsPath + ".recovered"), metatileFlagsText(run.editor->level.flags));
    EXPECT_EQ(readFile(flagsPath + ".recovered"), "flags solid ladder\n0 ladder\n123 solid ladder\n");
    EXPECT_EQ(readFile(flagsPath), "flags solid ladder\n");
}

// Objects already in the file come first and the added ones after, and the types line lists every
// type. Trailing zero values of an object are left out, so {0, 12, 0, 0} is written "0 12". An
// objects file that was absent stays absent.
TEST(Interruption, EditedObjectsGoToARecoveryFileOfTheirOwnWrittenAsTheObjectsFileWouldBe) {
    // The objects file before (none: absent), and the objects file the edits make.
    const struct {
        const char* before;
        const char* recovered;
    } cases[] = {
        {"type enemy\nenemy 1 1\n", "type enemy\ntype key\nenemy 1 1\nkey 7 5 0 12\nenemy 0 0 255 0 0 3\n"},
        {nullptr, "type enemy\ntype key\nkey 7 5 0 12\nenemy 0 0 255 0 0 3\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.recovered);
        InterruptedRun run;
        const std::string objectsPath = run.folder.file("level.objects");
        if (testCase.before != nullptr) {
            writeFile(objectsPath, testCase.before);
        }
        std::string error;
        ASSERT_TRUE(startEditor(
            *run.editor,
            EditorPaths{std::string(EXAMPLES_DIR) + "/forest.dib", run.folder.file("level.til"), run.mapPath},
            error))
            << error;
        LevelObjects& objects = run.editor->level.objects;
        objects.types = {"enemy", "key"};
        objects.objects.push_back(MapObject{7, 5, 1, {0, 12, 0, 0}});
        objects.objects.push_back(MapObject{0, 0, 0, {255, 0, 0, 3}});
        run.editor->state.modified = 1;
        guardAgainstInterruption(*run.editor);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(writeRecoveryOnInterruption());
        const std::string printed = testing::internal::GetCapturedStdout();
        endInterruptionGuard();
        EXPECT_EQ(printed,
                  "error: interrupted, the map is not written: edits saved to " + run.mapPath +
                      ".recovered\nerror: interrupted, the objects are not written: objects saved to " +
                      objectsPath + ".recovered\n");
        EXPECT_EQ(readFile(objectsPath + ".recovered"), objectsText(objects));
        EXPECT_EQ(readFile(objectsPath + ".recovered"), std::string(objectsFileHeader) + testCase.recovered);
        EXPECT_EQ(std::filesystem::exists(objectsPath), testCase.before != nullptr);
        if (testCase.before != nullptr) {
            EXPECT_EQ(readFile(objectsPath), testCase.before);
        }
    }
}

} // namespace
